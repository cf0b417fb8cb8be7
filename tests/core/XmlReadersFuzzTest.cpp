#include "support/FuzzCorpus.h"

#include "fuzz/core/XmlReadersFuzz.h"
#include "support/MessageCapture.h"

// Documents on the border of what the plain reader takes: each it takes, the
// full reader reads into the same tree.
TEST(XmlReadersFuzz, SeedCorpusReadsTheSameWithBothReaders)
{
    CMessageCapture quiet;
    ExpectCorpusRunsThrough("fuzz/core/corpus/xml_readers", sds::fuzz::FuzzXmlReaders);
}
