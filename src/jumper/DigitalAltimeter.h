#pragma once

#include <string>

#include "jumper/Altimeter.h"

namespace sds {

// The digital altimeter: a read-out of the altitude in the display's
// distance unit, rounded up to tens, printed with the model's "Format". Where
// ten units are longer than kMaxFlareStep (metres, not feet) the last ten
// are shown whole, so that a flare can be timed between 6 m and 2 m.
class CDigitalAltimeter : public CAltimeter
{
public:
    // "Format" of "Parameters" is required; one that is not a single float
    // conversion is replaced by kDefaultFormat with a warning.
    CDigitalAltimeter(const xml::CNodePtr& model, const xml::CNodePtr& place, const CGfxObjPtr& body,
                      float referenceHeight);

    void Update(const CTiming& timing) override;
    // The text Update shows.
    std::string GetReadout() const;

    // The format unless it holds exactly one "%[flags][width][.precision]"
    // conversion f, e or g (besides "%%"), width and precision at most
    // kMaxFieldWidth; then kDefaultFormat.
    static bool IsSafeFormat(const std::string& format);

    static const char* const kDefaultFormat;
    static const int kMaxFieldWidth = 32;
    // The longest step, in metres, the read-out takes in its last ten units.
    static constexpr float kMaxFlareStep = 5.0f;

private:
    std::string m_Format;
};

} // namespace sds
