#pragma once

#include <string>
#include <vector>

#include "core/services/IConsole.h"

// The console while it lives: what is printed and set, one entry a call
// ("Print <text>", "Line <index> <text>", with " !" when it refreshes).
class CFakeConsole : public sds::IConsole
{
public:
    void Print(const std::string& text, bool refresh) override { m_Calls.push_back("Print " + text + (refresh ? " !" : "")); }
    void Clear() override {}
    void SetMaxLines(unsigned) override {}
    void SetFixedLines(unsigned) override {}
    std::string GetLine(unsigned) const override { return ""; }
    void SetFixedLine(unsigned index, const std::string& text, bool refresh) override
    {
        m_Calls.push_back("Line " + std::to_string(index) + " " + text + (refresh ? " !" : ""));
    }
    unsigned GetMaxLines() const override { return 0; }
    unsigned GetFixedLines() const override { return 0; }
    void Refresh() override {}

    std::vector<std::string> m_Calls;
};
