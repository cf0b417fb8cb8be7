#pragma once

#include <cstddef>
#include <string>

// A profile's text holding the most jumps a profile may (200,000), each as
// short as a jump can be written.
inline std::string FullProfileText()
{
    const std::size_t mostJumps = 200000;
    const std::string jump =
        "<Jump Number=\"1\" Location=\"L\" DataFile=\"J\" StartPos=\"0,0,0\" FinishPos=\"1,1,1\"/>\n";
    std::string text = "<Profile>\n";
    text.reserve(mostJumps * jump.size() + 32);
    for (std::size_t i = 0; i < mostJumps; ++i)
        text += jump;
    return text + "</Profile>\n";
}
