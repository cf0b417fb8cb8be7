#include "core/FlareCue.h"

#include "core/Exception.h"
#include "core/Helpers.h"

namespace sds {

CFlareCue::CFlareCue(const xml::CNode& config)
{
    const xml::CNodePtr cue = config.GetChild("FlareCue");
    xml::ForEachChild(*cue, "Cue", [this](const xml::CNodePtr& row) {
        m_Cues.push_back({row->GetAttribute("UpToWind")->GetValue<float>(), row->GetAttribute("Feet")->GetValue<float>(),
                          row->GetAttribute("Metres")->GetValue<float>()});
    });
    if (m_Cues.empty())
        throw CException("The flare's cue has no \"Cue\" row");
    m_Words = cue->GetChild("Words")->GetValue();
}

const CFlareCue::CCue& CFlareCue::For(float windSpeed) const
{
    for (const CCue& cue : m_Cues)
        if (windSpeed <= cue.UpToWind)
            return cue;
    return m_Cues.back();
}

std::string CFlareCue::Words() const
{
    std::string words = m_Words;
    for (std::size_t row = 0; row < m_Cues.size(); ++row)
        for (const auto& [name, figure] : {std::make_pair(".Feet}", m_Cues[row].Feet),
                                           std::make_pair(".Metres}", m_Cues[row].Metres)}) {
            const std::string field = "{" + std::to_string(row + 1) + name;
            for (std::size_t at; (at = words.find(field)) != std::string::npos;)
                words.replace(at, field.size(), ToString(figure));
        }
    return words;
}

} // namespace sds
