#include "support/FuzzCorpus.h"

#include "fuzz/script/ScriptFuzz.h"
#include "support/CapturingLogMgr.h"

// The fuzz target's seeds: the hostile scripts of the sandbox's tests that
// crashed or held the program before, given to every place that runs a
// user's Lua, and the shipped camera scripts (fuzz/script/scripts.shipped).
TEST(ScriptFuzz, SeedCorpusRunsThrough)
{
    CCapturingLogMgr log;
    ExpectCorpusRunsThrough("fuzz/script/corpus/scripts", sds::fuzz::FuzzScripts);
    ExpectCorpusRunsThrough("data/scripts", sds::fuzz::FuzzScripts);
}
