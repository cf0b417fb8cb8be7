#include "core/ScenePosition.h"

#include <cmath>

#include "core/Helpers.h"
#include "core/XmlException.h"

namespace sds {

std::string PathInFile(const xml::CNode& element)
{
    const std::string path = element.GetPath();
    const std::string root = "XmlFile[";
    const std::string::size_type below = path.find("]->");
    return path.compare(0, root.size(), root) == 0 && below != std::string::npos ? path.substr(below + 3) : path;
}

CVector ReadScenePosition(const xml::CNode& element, const std::string& name, const CVector& fallback)
{
    if (!element.HasAttribute(name))
        return fallback;
    const std::string text = element.GetAttribute(name)->GetValue();
    float values[3] = {0.0f, 0.0f, 0.0f};
    bool usable = ReadSeparatedFloats(text, values, 3) == 3;
    for (const float value : values)
        usable = usable && std::isfinite(value) && std::fabs(value) <= MAX_SCENE_COORDINATE;
    if (!usable)
        throw xml::CBadValueException(PathInFile(element) + " \"" + name + "\" is '" + text +
                                      "'; it must be three numbers of at most 1000000 in size");
    return CVector(values[0], values[1], values[2]);
}

} // namespace sds
