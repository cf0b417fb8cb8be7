#include "support/FuzzCorpus.h"

#include "fuzz/core/MeshFileFuzz.h"

// The fuzz target's seeds, a mesh and a skeleton the program ships, every
// part the engine writes and damaged files, each read by the engine as the
// check read it.
TEST(MeshFileFuzz, SeedCorpusRunsThrough)
{
    ExpectCorpusRunsThrough("fuzz/core/corpus/mesh_file", sds::fuzz::FuzzMeshFile);
}
