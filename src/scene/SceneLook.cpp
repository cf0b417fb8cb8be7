/*
 * Decides whether a scene element has its own sky and ground. It builds a drawn copy that borrows
 * the missing parts from a look element, and derives ground heights and flat plane patches from
 * the scene's children. The "has" lists decide which part is present. The matching copy lists say
 * what is taken from the look, so presence and copying can name different elements.
 */
#include "scene/SceneLook.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/Vector.h"

namespace sds {

namespace {

// The elements that make each part of the look, and those whose presence
// says that a scene has that part.
const std::initializer_list<const char*> kSky = {"Caelum", "SkyDome", "SkyBox", "SunLight", "Fog"};
// SunLight and Fog alone do not make a sky, but they are copied along with one.
const std::initializer_list<const char*> kHasSky = {"Caelum", "SkyDome", "SkyBox"};
const std::initializer_list<const char*> kGround = {"Plane"};
// A Terrain counts as a ground the scene has, but only Planes are copied from a look.
const std::initializer_list<const char*> kHasGround = {"Terrain", "Plane"};

bool HasAny(const xml::CNode& scene, const std::initializer_list<const char*>& names)
{
    for (const char* name : names)
        if (scene.HasChild(name))
            return true;
    return false;
}

// Whether `look` has the part that `scene` lacks.
bool Lends(const xml::CNode& scene, const xml::CNode& look, const std::initializer_list<const char*>& has)
{
    // A part is lent only when the scene has no element of it at all and the look has one.
    return !HasAny(scene, has) && HasAny(look, has);
}

void CopyChildren(const xml::CNode& look, const std::initializer_list<const char*>& names, xml::CNode& into)
{
    for (const char* name : names)
        if (look.HasChild(name))
            xml::ForEachChild(look, name, [&into](const xml::CNodePtr& child) { xml::CNode::Clone(child, &into); });
}

} // namespace

bool HasOwnLook(const xml::CNode& scene)
{
    return HasAny(scene, kHasSky) && HasAny(scene, kHasGround);
}

xml::CNodePtr WithDefaultLook(const xml::CNodePtr& scene, const xml::CNodePtr& look)
{
    // A null look lends nothing, and the scene pointer itself is returned.
    if (!look)
        return scene;
    const bool sky = Lends(*scene, *look, kHasSky);
    const bool ground = Lends(*scene, *look, kHasGround);
    if (!sky && !ground)
        return scene;
    // The clone is made only when something is lent, so the caller's scene is never modified.
    const xml::CNodePtr drawn = xml::CNode::Clone(scene);
    if (sky)
        CopyChildren(*look, kSky, *drawn);
    if (ground)
        CopyChildren(*look, kGround, *drawn);
    return drawn;
}

std::optional<float> LowestGround(const xml::CNode& scene)
{
    std::optional<float> lowest;
    // The first height seeds the result; each later one keeps the minimum.
    const auto lower = [&lowest](float height) { lowest = lowest ? std::min(*lowest, height) : height; };
    xml::ForEachChild(scene, "Terrain", [&lower](const xml::CNodePtr& terrain) {
        // Terrains without "DeepestPoint" add nothing.
        if (terrain->HasAttribute("DeepestPoint"))
            lower(terrain->GetAttribute("DeepestPoint")->GetValue<float>());
    });
    xml::ForEachChild(scene, "Plane", [&lower](const xml::CNodePtr& plane) {
        // A plane without "Position" counts at height 0.
        lower(plane->GetAttribute<CVector>("Position", CVector::ZERO).y);
    });
    if (scene.HasChildById("BoundingBox", "Boundaries", "Name,Id")) {
        const xml::CNodePtr box = scene.GetChildById("BoundingBox", "Boundaries", "Name,Id");
        // The bottom edge is a box as high as the wall mesh is scaled, centred on the edge.
        const float wall = box->HasChild("Mesh")
                               ? box->GetChild("Mesh")->GetAttribute<CVector>("Scale", CVector::UNIT_SCALE).y
                               : 0.0f;
        const CVector minCorner = box->GetAttribute<CVector>("MinCorner", CVector::ZERO);
        const CVector maxCorner = box->GetAttribute<CVector>("MaxCorner", CVector::ZERO);
        // Example: MinCorner y 0, MaxCorner y 100 and a wall scaled 20 high give 0 - 20 * 0.5 =
        // -10. Without a "Mesh", the bottom is the lower corner's y.
        lower(std::min(minCorner.y, maxCorner.y) - wall * 0.5f);
    }
    return lowest;
}

std::vector<CBoundingBox> GroundPlanes(const xml::CNode& scene)
{
    std::vector<CBoundingBox> planes;
    xml::ForEachChild(scene, "Plane", [&planes](const xml::CNodePtr& plane) {
        const CVector normal = plane->GetAttribute<CVector>("Normal", CVector::UNIT_Y);
        // Only planes whose normal points straight up (+y) count. A tilted, downward or nan normal
        // skips the plane.
        if (!(normal.y > 0.0f) || normal.x != 0.0f || normal.z != 0.0f)
            return;
        const CVector position = plane->GetAttribute<CVector>("Position", CVector::ZERO);
        // fabs keeps the box well formed when "Width" or "Height" is negative.
        const float halfWidth = 0.5f * std::fabs(plane->GetAttribute<float>("Width", 0.0f));
        const float halfDepth = 0.5f * std::fabs(plane->GetAttribute<float>("Height", 0.0f));
        // The surface lies "Point" along its normal from the plane's position.
        const float height = position.y + plane->GetAttribute<float>("Point", 0.0f);
        CBoundingBox patch;
        // Example: Position (10, 0, 20), Width 4, Height 6 and Point 1 give x 8 to 12, z 17 to 23,
        // at y 1.
        patch.Reset(CVector(position.x - halfWidth, height, position.z - halfDepth));
        patch.Merge(CVector(position.x + halfWidth, height, position.z + halfDepth));
        planes.push_back(patch);
    });
    return planes;
}

} // namespace sds
