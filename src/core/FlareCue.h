#pragma once

#include <string>
#include <vector>

#include "core/Node.h"

namespace sds {

// The flare's cue the lessons teach (the configuration's "FlareCue"): by the
// wind and the jumper's wing loading, the read-out of the digital altimeter to
// flare at, and the words that teach it, which the help, the tutorials'
// briefings and the README share. Read once from the configuration; the rest
// is plain values.
class CFlareCue
{
public:
    struct CCue
    {
        // The wing loadings it is for, kg/m²: above From, up to UpTo.
        float FromLoading = 0.0f;
        float UpToLoading = 0.0f;
        float Feet = 0.0f;
        float Metres = 0.0f;
        // Where the window is narrower than a trainee's spread of reactions:
        // the flare that alone lands there ("a flare at once"); else empty.
        std::string Only;
    };
    // The cues in a wind of up to UpToWind m/s (the last: any stronger): the
    // first whose loadings hold the jumper's; the last, the wind's own, holds all.
    struct CWind
    {
        float UpToWind = 0.0f;
        std::string Name; // as the words name it, "still air"
        std::vector<CCue> Cues;
    };

    // From the configuration's root ("sds"): its "FlareCue" and the
    // drop-zone menu's weights, canopies and defaults ("Jumper"); throws the
    // XML layer's exceptions for a missing element or attribute, and
    // CException for a wind without a cue.
    explicit CFlareCue(const xml::CNode& config);

    // The cue for a wind (m/s) and a jumper of `weight` kg under `canopy` m².
    const CCue& For(float windSpeed, float weight, float canopy) const;
    // The words for that jumper: each "{<row>.Feet}" and "{<row>.Metres}"
    // (winds counted from 1) replaced by the jumper's cue in that wind, and
    // "{Narrow}" by the menu's pairs with a narrow window, a sentence for
    // each wind and what alone lands there.
    std::string Words(float weight, float canopy) const;
    // The words for the drop-zone menu's default jumper.
    std::string Words() const;
    // The words for that jumper without the "{Narrow}" sentences, and those
    // sentences alone: a box that has room for only one of them shows them apart.
    std::string CueWords(float weight, float canopy) const;
    std::string NarrowWords() const;
    // `text` for one jumper in one wind, as a tutorial's briefing speaks of
    // its own: "{Feet}" and "{Metres}" replaced by the jumper's cue there,
    // "{Pair}" by the jumper as the words name the menu's pairs ("160 lb on
    // 220 sq ft"), and "{Narrow}" by the "Narrow" sentence for that jumper
    // in that wind where its window is narrow, else by nothing.
    std::string ForJumper(const std::string& text, float windSpeed, float weight, float canopy) const;
    const std::vector<CWind>& GetWinds() const { return m_Winds; }
    // The drop-zone menu's exit weights (kg) and canopies (m²), as it lists them.
    const std::vector<float>& GetWeights() const { return m_Weights; }
    const std::vector<float>& GetCanopies() const { return m_Canopies; }

private:
    // The row of a wind (m/s): the first that holds it, else the last.
    const CWind& WindOf(float windSpeed) const;
    // "200 lb on 170 to 220 sq ft, ... and 150 lb on 170 sq ft": the menu's
    // pairs whose cue in that wind says that `only` lands.
    std::string NarrowPairs(const CWind& wind, const std::string& only) const;
    // The words for that jumper with "{Narrow}" standing for `narrow`.
    std::string Filled(float weight, float canopy, const std::string& narrow) const;

    std::vector<CWind> m_Winds;
    std::string m_Words;
    std::string m_NarrowWords;
    std::vector<float> m_Weights, m_Canopies;
    float m_DefaultWeight = 0.0f, m_DefaultCanopy = 0.0f;
};

} // namespace sds
