/*
 * Turns the configuration's "FlareCue" table and the drop-zone menu's "Jumper" values into
 * altimeter read-outs and teaching text. The constructor reads every wind row with its loading
 * bands once, appending each row's own cue after its bands so that a catch-all is always last. For
 * picks a row by wind and then the first band that holds weight over canopy. Filled, NarrowWords,
 * ForJumper and NarrowPairs all go through For and fill brace tokens with ReplaceAll, so the row
 * order sets both the "{n.Feet}" numbering and the order of the narrow sentences.
 */
#include "core/FlareCue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Exception.h"
#include "core/Helpers.h"

namespace sds {

namespace {

// Both factors are exact by definition: dividing kilograms by the first gives pounds, and dividing
// square metres by the second gives square feet.
const float kKgPerLb = 0.45359237f;
const float kSquareMetresPerSquareFoot = 0.09290304f;

// The cue holds loadings above fromLoading and up to upToLoading. Feet and Metres must be present,
// or the XML layer throws. A missing Only becomes empty, which means the window is not narrow.
CFlareCue::CCue CueOf(const xml::CNode& node, float fromLoading, float upToLoading)
{
    return {fromLoading, upToLoading, node.GetAttribute("Feet")->GetValue<float>(),
            node.GetAttribute("Metres")->GetValue<float>(), node.GetAttribute("Only", "")};
}

// Rounds to the nearest whole number, with halves going away from zero, so 219.6 gives "220" and
// 72.5 gives "73".
std::string Rounded(float value)
{
    return std::to_string(static_cast<long>(std::lround(value)));
}

} // namespace

CFlareCue::CFlareCue(const xml::CNode& config)
{
    const xml::CNodePtr flare = config.GetChild("FlareCue");
    // Rows keep file order, and WindOf takes the first row whose UpToWind is at or above the wind,
    // so a row listed after one with a higher UpToWind is never chosen.
    xml::ForEachChild(*flare, "Cue", [this](const xml::CNodePtr& row) {
        CWind wind;
        wind.UpToWind = row->GetAttribute("UpToWind")->GetValue<float>();
        wind.Name = row->GetAttribute("Wind", "");
        xml::ForEachChild(*row, "Band", [&wind](const xml::CNodePtr& band) {
            const float from = band->GetAttribute<float>("FromLoading", 0.0f);
            // A missing FromLoading starts the band at 0, and a missing UpToLoading leaves it with
            // no upper end. A band with only FromLoading="4" holds every loading above 4.
            const float upTo = band->GetAttribute<float>("UpToLoading", std::numeric_limits<float>::max());
            // Such a band would never be chosen: a fault of the file, not a cue.
            if (!(from < upTo) || (!band->HasAttribute("FromLoading") && !band->HasAttribute("UpToLoading")))
                throw CException("A flare cue's band holds no wing loading of its own");
            // Bands go in before the row's own cue, so For tries them first and in file order.
            wind.Cues.push_back(CueOf(*band, from, upTo));
        });
        // The row's own cue: any loading its bands do not hold.
        wind.Cues.push_back(CueOf(*row, 0.0f, std::numeric_limits<float>::max()));
        // The row is stored only after all its cues, the catch-all included, are in place.
        m_Winds.push_back(wind);
    });
    if (m_Winds.empty())
        throw CException("The flare's cue has no \"Cue\" row");
    m_Words = flare->GetChild("Words")->GetValue();
    // Without "Narrow", m_NarrowWords stays empty and every narrow sentence comes out empty.
    if (flare->HasChild("Narrow"))
        m_NarrowWords = flare->GetChild("Narrow")->GetValue();

    const xml::CNodePtr jumper = config.GetChild("Jumper");
    // Only ExitWeight and CanopySize parameters are kept, each in file order, and other names are
    // passed over. The order of m_Weights sets the order of the groups in NarrowPairs.
    xml::ForEachChild(*jumper, "PhyParam", [this](const xml::CNodePtr& param) {
        const std::string name = param->GetAttribute("Name")->GetValue();
        if (name == "ExitWeight" || name == "CanopySize")
            (name == "ExitWeight" ? m_Weights : m_Canopies).push_back(param->GetAttribute("Value")->GetValue<float>());
    });
    // These are the jumper that the parameterless Words() describes.
    const xml::CNodePtr defaults = jumper->GetChild("Defaults");
    m_DefaultWeight = defaults->GetAttribute("ExitWeight")->GetValue<float>();
    m_DefaultCanopy = defaults->GetAttribute("CanopySize")->GetValue<float>();
}

const CFlareCue::CWind& CFlareCue::WindOf(float windSpeed) const
{
    // For rows up to 3 and up to 7, a wind of 5 takes the second row. A wind of 9 matches neither
    // and also takes the last row.
    for (const CWind& row : m_Winds)
        if (windSpeed <= row.UpToWind)
            return row;
    return m_Winds.back();
}

const CFlareCue::CCue& CFlareCue::For(float windSpeed, float weight, float canopy) const
{
    const CWind& wind = WindOf(windSpeed);
    // The loading is in kg/m², so 80 kg under 20 m² gives 4. A canopy of zero or less counts as
    // the largest loading, which only a band with no upper end or the row's own cue holds.
    const float loading = canopy > 0.0f ? weight / canopy : std::numeric_limits<float>::max();
    for (const CCue& cue : wind.Cues)
        if (loading > cue.FromLoading && loading <= cue.UpToLoading)
            return cue;
    return wind.Cues.back();
}

std::string CFlareCue::Filled(float weight, float canopy, const std::string& narrow) const
{
    std::string words = m_Words;
    // Each row is asked about at its own UpToWind, which WindOf maps back to that row when rows
    // ascend. Tokens count from 1, so the first row fills "{1.Feet}" and "{1.Metres}".
    for (std::size_t row = 0; row < m_Winds.size(); ++row) {
        const CCue& cue = For(m_Winds[row].UpToWind, weight, canopy);
        ReplaceAll(words, "{" + std::to_string(row + 1) + ".Feet}", ToString(cue.Feet));
        ReplaceAll(words, "{" + std::to_string(row + 1) + ".Metres}", ToString(cue.Metres));
    }
    ReplaceAll(words, "{Narrow}", narrow);
    // Without the sentences, no blank where they stood.
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

std::string CFlareCue::NarrowWords() const
{
    std::string narrow;
    for (const CWind& wind : m_Winds) {
        // A sentence for each thing that alone lands, in the bands' order.
        std::vector<std::string> said;
        for (const CCue& band : wind.Cues) {
            // Bands with no Only are skipped, and so are repeats within one wind. The same Only in
            // two winds still gives two sentences.
            if (band.Only.empty() || std::find(said.begin(), said.end(), band.Only) != said.end())
                continue;
            said.push_back(band.Only);
            std::string sentence = m_NarrowWords;
            ReplaceAll(sentence, "{Pairs}", NarrowPairs(wind, band.Only));
            ReplaceAll(sentence, "{Wind}", wind.Name);
            ReplaceAll(sentence, "{Only}", band.Only);
            // Sentences are joined by single blanks, without a leading one.
            narrow += (narrow.empty() ? "" : " ") + sentence;
        }
    }
    return narrow;
}

std::string CFlareCue::Words(float weight, float canopy) const
{
    // This gives the full words, with every narrow sentence in place of "{Narrow}".
    return Filled(weight, canopy, NarrowWords());
}

std::string CFlareCue::CueWords(float weight, float canopy) const
{
    // This gives the same words with "{Narrow}" removed.
    return Filled(weight, canopy, "");
}

std::string CFlareCue::Words() const
{
    return Words(m_DefaultWeight, m_DefaultCanopy);
}

std::string CFlareCue::ForJumper(const std::string& text, float windSpeed, float weight, float canopy) const
{
    const CCue& cue = For(windSpeed, weight, canopy);
    // For example, 72.57 kg on 20.44 m² reads "160 lb on 220 sq ft".
    const std::string pair =
        Rounded(weight / kKgPerLb) + " lb on " + Rounded(canopy / kSquareMetresPerSquareFoot) + " sq ft";
    std::string narrow;
    // A sentence is made only when this jumper's own cue in this wind is a narrow one.
    if (!cue.Only.empty()) {
        narrow = m_NarrowWords;
        ReplaceAll(narrow, "{Pairs}", pair);
        ReplaceAll(narrow, "{Wind}", WindOf(windSpeed).Name);
        ReplaceAll(narrow, "{Only}", cue.Only);
    }
    std::string words = text;
    ReplaceAll(words, "{Feet}", ToString(cue.Feet));
    ReplaceAll(words, "{Metres}", ToString(cue.Metres));
    ReplaceAll(words, "{Pair}", pair);
    // "{Narrow}" goes in last, so tokens already filled are not looked for again inside the
    // inserted sentence.
    ReplaceAll(words, "{Narrow}", narrow);
    // Without the sentence, no blank where it stood.
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

std::string CFlareCue::NarrowPairs(const CWind& wind, const std::string& only) const
{
    std::vector<float> canopies = m_Canopies;
    // Canopies are sorted ascending so that neighbouring sizes form runs, while weights keep the
    // menu's order.
    std::sort(canopies.begin(), canopies.end());
    std::vector<std::string> groups;
    for (const float weight : m_Weights) {
        // Runs of neighbouring sizes of the menu's, "170 to 220".
        std::string sizes;
        for (std::size_t i = 0; i < canopies.size();) {
            // Each canopy is judged by the cue this weight gets in this wind, matched by its Only
            // text.
            const auto said = [&](std::size_t at) { return For(wind.UpToWind, weight, canopies[at]).Only == only; };
            if (!said(i)) {
                ++i;
                continue;
            }
            std::size_t last = i;
            // The run grows while the next larger canopy has the same Only. For 15.79, 18.58 and
            // 20.44 m², all three matching gives "170 to 220", and only the first and last
            // matching gives "170, 220".
            while (last + 1 < canopies.size() && said(last + 1))
                ++last;
            sizes += (sizes.empty() ? "" : ", ") + Rounded(canopies[i] / kSquareMetresPerSquareFoot) +
                     (last > i ? " to " + Rounded(canopies[last] / kSquareMetresPerSquareFoot) : "");
            i = last + 1;
        }
        if (!sizes.empty())
            groups.push_back(Rounded(weight / kKgPerLb) + " lb on " + sizes + " sq ft");
    }
    std::string pairs;
    for (std::size_t i = 0; i < groups.size(); ++i)
        pairs += (i == 0 ? "" : i + 1 == groups.size() ? " and " : ", ") + groups[i];
    return pairs;
}

} // namespace sds
