#include "support/FuzzCorpus.h"

#include "fuzz/app/ProfileFuzz.h"
#include "support/MessageCapture.h"

// Profiles whole, cut off, hand-edited and with values that cannot be read:
// each that loads saves and reads back with the same jumps.
TEST(ProfileFuzz, SeedCorpusKeepsEveryJumpThroughASave)
{
    CMessageCapture quiet;
    ExpectCorpusRunsThrough("fuzz/app/corpus/profile", sds::fuzz::FuzzProfile);
}
