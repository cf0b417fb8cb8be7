#include "jumper/DigitalAltimeter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/UnitConverter.h"

namespace sds {

const char* const CDigitalAltimeter::kDefaultFormat = "%4.0f";

namespace {

// Reads up to three digits at `i`; false when the number exceeds the bound.
bool ReadBoundedNumber(const std::string& text, std::size_t& i, int bound)
{
    int value = 0;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        ++i;
        if (++digits > 3)
            return false;
    }
    return value <= bound;
}

} // namespace

bool CDigitalAltimeter::IsSafeFormat(const std::string& format)
{
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::string("-+ #0").find(format[i]) != std::string::npos)
            ++i;
        if (!ReadBoundedNumber(format, i, kMaxFieldWidth))
            return false;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!ReadBoundedNumber(format, i, kMaxFieldWidth))
                return false;
        }
        if (i >= format.size() || std::string("feg").find(format[i]) == std::string::npos)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

CDigitalAltimeter::CDigitalAltimeter(const xml::CNodePtr& model, const xml::CNodePtr& place,
                                     const CGfxObjPtr& body, float referenceHeight)
    : CAltimeter(model, place, body, referenceHeight),
      m_Format(Parameters(model)->GetAttribute("Format")->GetValue())
{
    // The format comes from a file and goes to printf: anything but one float
    // conversion could read past the argument or write through it.
    if (!IsSafeFormat(m_Format)) {
        ILogMgr::GetSingleton()->LogWarning("Altimeter format '" + m_Format + "' is not a single float conversion; " +
                                            "using '" + kDefaultFormat + "'");
        m_Format = kDefaultFormat;
    }
    xml::ForEachChild(*model, "NearGround", [this](const xml::CNodePtr& nearGround) {
        std::vector<float> marks;
        bool numbers = true;
        for (const std::string& mark : SplitString(nearGround->GetAttribute("Marks")->GetValue(), ",")) {
            float value = 0.0f;
            numbers = numbers && ReadNumber(mark, value);
            marks.push_back(value);
        }
        // Out of order or not above 0, a mark would hide those before it.
        if (!numbers || marks.empty() || !(marks.front() > 0.0f) || !std::is_sorted(marks.begin(), marks.end()) ||
            std::adjacent_find(marks.begin(), marks.end()) != marks.end()) {
            ILogMgr::GetSingleton()->LogWarning("Altimeter marks '" + nearGround->GetAttribute("Marks")->GetValue() +
                                                "' are not rising from above 0; the read-out keeps to tens");
            return;
        }
        m_Marks[nearGround->GetAttribute("Unit")->GetValue()] = marks;
    });
}

void CDigitalAltimeter::Update(const CTiming& timing)
{
    // The read-out's changes at the marks, once each: the moment a flare is
    // keyed by. A frame's picture is on the screen once the next frame
    // begins, and that frame's time is when a trainee could first see it.
    if (timing.m_Elapsed > 0.0f)
        m_Clock += timing.m_Elapsed;
    // The read-out lags the height by kLag on any machine, as an
    // instrument's sampling does. The program's frames lag it too: a
    // frame's picture comes on the screen a frame later, a crossing falls
    // half a frame before the frame that finds it, and keys pressed during a
    // frame are taken as it ends, two frames in all between a height and a
    // flare keyed at it. The read-out leads by those two frames' descent,
    // so that a change means the same height at the pull on a slow machine
    // as on a quick one. Frame time and descent are averaged over a few
    // frames: led by each frame's own, it would step back up after a short one.
    const float altitude = GetAltitude();
    if (m_HasLast && timing.m_Elapsed > 0.0f) {
        const float frame = std::min(timing.m_Elapsed, kLeadFrameCap);
        const float rate = (m_LastAltitude - altitude) / timing.m_Elapsed;
        if (!(std::fabs(rate) <= kLeadRateCap)) {
            // Moved, not flown: a restart or a new drop zone's ground.
            m_Averaged = false;
            m_Lead = 0.0f;
        } else {
            if (!m_Averaged) {
                m_MeanFrame = frame;
                m_MeanRate = rate;
                m_Averaged = true;
            } else {
                const float weight = std::min(1.0f, timing.m_Elapsed / kLeadAveraging);
                m_MeanFrame += (frame - m_MeanFrame) * weight;
                m_MeanRate += (rate - m_MeanRate) * weight;
            }
            m_Lead = (2.0f * m_MeanFrame - kLag) * m_MeanRate;
        }
    }
    m_LastAltitude = altitude;
    m_HasLast = true;
    if (!m_Drawn.empty()) {
        std::ostringstream line;
        line << "Altimeter reads " << m_Drawn << " at " << std::fixed << std::setprecision(3) << m_Clock
             << " s of the jump";
        ILogMgr::GetSingleton()->LogMessage(line.str());
        m_Drawn.clear();
    }
    const std::string readout = GetReadout();
    Dial().SetText(readout);
    const std::vector<float>& marks = Marks();
    if (readout != m_LastLogged && !marks.empty()) {
        float value = 0.0f;
        if (ReadNumber(readout, value) && value > 0.0f && value <= marks.back())
            m_Drawn = readout.substr(readout.find_first_not_of(' '));
        m_LastLogged = readout;
    }
}

const std::vector<float>& CDigitalAltimeter::Marks() const
{
    static const std::vector<float> none;
    const CUnitConverter* units = CUnitConverter::GetSingleton();
    if (!units)
        return none;
    const auto found = m_Marks.find(units->GetUnitLabel("Distance"));
    return found == m_Marks.end() ? none : found->second;
}

float CDigitalAltimeter::ShownValue(float value, const std::vector<float>& marks)
{
    // Rounded up, so that the read-out never shows less than the height.
    if (value > 0.0f && !marks.empty() && value <= marks.back())
        return *std::lower_bound(marks.begin(), marks.end(), value);
    return std::ceil(value / 10.0f) * 10.0f;
}

void CDigitalAltimeter::SetReferenceHeight(float height)
{
    CAltimeter::SetReferenceHeight(height);
    m_HasLast = m_Averaged = false;
    m_Lead = 0.0f;
}

std::string CDigitalAltimeter::GetReadout() const
{
    float value = GetAltitude() - m_Lead;
    if (const CUnitConverter* units = CUnitConverter::GetSingleton())
        value = units->ConvertToDisplay(value, "Distance");
    value = ShownValue(value, Marks());
    // Just below the reference the ceiling is -0, which printf shows as "-0".
    if (value == 0.0f)
        value = 0.0f;
    char text[128];
    std::snprintf(text, sizeof text, m_Format.c_str(), static_cast<double>(value));
    return text;
}

} // namespace sds
