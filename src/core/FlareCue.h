#pragma once

#include <string>
#include <vector>

#include "core/Node.h"

namespace sds {

// The flare's cue the lessons teach (the configuration's "FlareCue"): by the
// wind, the read-out of the digital altimeter to flare at, and the words that
// teach it, which the help, the tutorials' briefings and the README share.
class CFlareCue
{
public:
    struct CCue
    {
        float UpToWind = 0.0f; // m/s
        float Feet = 0.0f;
        float Metres = 0.0f;
    };

    // From the configuration's root ("sds"); throws the XML layer's
    // exceptions for a missing "FlareCue", "Cue" row or attribute.
    explicit CFlareCue(const xml::CNode& config);

    // The row for a wind of that speed (m/s): the first that reaches it, else the last.
    const CCue& For(float windSpeed) const;
    // The words with each "{<row>.Feet}" and "{<row>.Metres}" (rows counted
    // from 1) replaced by the row's figure.
    std::string Words() const;
    const std::vector<CCue>& GetCues() const { return m_Cues; }

private:
    std::vector<CCue> m_Cues;
    std::string m_Words;
};

} // namespace sds
