#pragma once

#include <map>
#include <string>
#include <vector>

#include "jumper/Altimeter.h"

namespace sds {

// The digital altimeter: a read-out of the altitude in the display's
// distance unit, rounded up to tens, printed with the model's "Format". Near
// the ground it may step to marks of the model's instead ("NearGround" of
// the display's unit): between two marks it shows the upper one, so that the
// flare can be timed by the read-out's changes. Each change of the read-out
// at the marks is logged as its picture is on the screen, with the jump's own
// time it came at ("Altimeter reads <text> at <seconds> s of the jump"): in
// the frame after the one that drew it.
class CDigitalAltimeter : public CAltimeter
{
public:
    // "Format" of "Parameters" is required; one that is not a single float
    // conversion is replaced by kDefaultFormat with a warning. Each
    // "NearGround" element gives its "Unit" (a distance unit's label, "ft" or
    // "m") the ascending "Marks" (display units) it steps to up to the last.
    CDigitalAltimeter(const xml::CNodePtr& model, const xml::CNodePtr& place, const CGfxObjPtr& body,
                      float referenceHeight);

    void Update(const CTiming& timing) override;
    // A new ground is no descent: the lead starts anew.
    void SetReferenceHeight(float height) override;
    // The text Update shows: the height the read-out leads to (below).
    std::string GetReadout() const;

    // The format unless it holds exactly one "%[flags][width][.precision]"
    // conversion f, e or g (besides "%%"), width and precision at most
    // kMaxFieldWidth; then kDefaultFormat.
    static bool IsSafeFormat(const std::string& format);
    // The value shown for `value` (display units): the first of the ascending
    // marks it does not exceed when it is above 0 and within the last; else
    // `value` rounded up to tens.
    static float ShownValue(float value, const std::vector<float>& marks);

    static const char* const kDefaultFormat;
    static const int kMaxFieldWidth = 32;
    // How long (s) the read-out's height lags the jumper's, whatever the frames.
    static constexpr float kLag = 0.1f;
    // A frame longer than this (s) leads by no more: a hitch is not the
    // machine's pace. A height changing quicker than kLeadRateCap (m/s) was
    // moved, not flown, and the lead starts anew.
    static constexpr float kLeadFrameCap = 0.1f;
    static constexpr float kLeadRateCap = 80.0f;
    // The span (s) frame time and descent are averaged over.
    static constexpr float kLeadAveraging = 0.25f;

private:
    // The marks of the display's distance unit; none for a unit without them.
    const std::vector<float>& Marks() const;

    std::string m_Format;
    // The marks by the distance unit's label.
    std::map<std::string, std::vector<float>> m_Marks;
    std::string m_LastLogged;
    // A change drawn in the last frame, logged in this one.
    std::string m_Drawn;
    // The jump's own clock, the seconds of the frames given: the altimeter
    // lives and is updated with its jumper, and counts as the jumper does.
    float m_Clock = 0.0f;
    // The height the last frame left, and how far the read-out leads it (m,
    // down positive): see Update.
    float m_LastAltitude = 0.0f;
    bool m_HasLast = false;
    bool m_Averaged = false;
    float m_MeanFrame = 0.0f, m_MeanRate = 0.0f;
    float m_Lead = 0.0f;
};

} // namespace sds
