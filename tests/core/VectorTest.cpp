#include <gtest/gtest.h>

#include <cmath>

#include "core/Helpers.h"
#include "core/Quaternion.h"
#include "core/ScenePosition.h"
#include "core/Vector.h"
#include "core/XmlException.h"

using sds::CQuaternion;
using sds::CVector;

TEST(Vector, TextForms)
{
    EXPECT_EQ("1,0.5,-2", sds::VectorToString(CVector(1, 0.5f, -2)));
    EXPECT_EQ("0.333333,1e+06,0", sds::VectorToString(CVector(1.0f / 3, 1e6f, 0)));

    CVector v;
    EXPECT_TRUE(v.ParseVector3("1;2;3"));
    EXPECT_EQ(CVector(1, 2, 3), v);
    EXPECT_FALSE(v.ParseVector3("4,5"));
    EXPECT_EQ(CVector(4, 5, 0), v);
    EXPECT_FALSE(v.ParseVector3("x"));
    EXPECT_EQ(CVector::ZERO, v);
    EXPECT_EQ(CVector(7, 0, 0), xml::ParseVector("7,a,9"));

    sds::CFourFloats colour;
    EXPECT_FALSE(colour.ParseQuaternion("0.1,0.2,0.3"));
    EXPECT_FLOAT_EQ(0.3f, colour.v[2]);
    EXPECT_FLOAT_EQ(1.0f, colour.v[3]);
}

TEST(Vector, NormalizeAndCompare)
{
    CVector zero;
    zero.Normalize();
    EXPECT_EQ(CVector::ZERO, zero);
    CVector v(3, 0, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(1.0f, v.Length());
    const CVector nan(std::nanf(""), 0, 0);
    EXPECT_TRUE(nan != nan);
    EXPECT_EQ(CVector(0, 0, 1), CVector::UNIT_X.Cross(CVector::UNIT_Y));
}

TEST(Quaternion, NormaliseAndRotate)
{
    CQuaternion q(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(0.0f, q.NormaliseQuaternion());
    EXPECT_EQ(CQuaternion::IDENTITY, q);

    CQuaternion quarter;
    quarter.FromAngleAxis(std::acos(-1.0f) / 2, CVector::UNIT_Y);
    const CVector rotated = quarter * CVector::UNIT_X;
    EXPECT_NEAR(0.0f, rotated.x, 1e-6f);
    EXPECT_NEAR(-1.0f, rotated.z, 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, CQuaternion::IDENTITY.GetYaw());
    // A slightly unnormalised quaternion must not give NaN.
    EXPECT_FALSE(std::isnan(CQuaternion(0.7072f, 0, 0.7072f, 0).GetYaw()));
}

TEST(Quaternion, RotationTo)
{
    const CQuaternion half = sds::GetRotationTo(CVector::UNIT_Y, CVector::NEGATIVE_UNIT_Y);
    EXPECT_NEAR(0.0f, half.w, 1e-6f);
    EXPECT_NEAR(1.0f, half.z, 1e-6f);
    EXPECT_EQ(CQuaternion::IDENTITY, sds::GetRotationTo(CVector::UNIT_Y, CVector(0, 2, 0)));

    const CQuaternion aroundX = sds::GetRotationTo(CVector::UNIT_Y, CVector::NEGATIVE_UNIT_Y, CVector::UNIT_X);
    EXPECT_NEAR(1.0f, aroundX.x, 1e-6f);

    const CVector to(1, 1, 0);
    const CVector turned = sds::GetRotationTo(CVector::UNIT_Y, to) * CVector::UNIT_Y;
    EXPECT_NEAR(std::sqrt(0.5f), turned.x, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), turned.y, 1e-6f);
}

TEST(Helpers, SplitAndNames)
{
    EXPECT_EQ((std::vector<std::string>{"Name", "", "Id"}), sds::SplitAtAnyOf("Name, Id", ", "));
    EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), sds::SplitAtAnyOf("a,,b,", ","));
    EXPECT_TRUE(sds::SplitAtAnyOf("", ",").empty());
    EXPECT_EQ((std::vector<std::string>{"A", "B", ">C"}), sds::SplitString("A->B->>C", "->"));
    EXPECT_EQ((std::vector<std::string>{"", "x"}), sds::SplitString("->x", "->"));

    const std::string first = sds::MakeUniqueName("Obj");
    const std::string second = sds::MakeUniqueName("Obj");
    const int n = std::stoi(first.substr(4));
    EXPECT_EQ("Obj_" + std::to_string(n + 1), second);

    for (int i = 0; i < 1000; ++i) {
        const float r = sds::GetRandomUnit();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
    // Seeded anew, the same draws follow; 0, the generator's fixed point, is no seed.
    for (const std::uint32_t seed : {7u, 0u}) {
        sds::SeedRandom(seed);
        const float a = sds::GetRandomUnit(), b = sds::GetRandomUnit();
        sds::SeedRandom(seed);
        EXPECT_EQ(a, sds::GetRandomUnit());
        EXPECT_EQ(b, sds::GetRandomUnit());
        EXPECT_NE(a, b);
    }
    EXPECT_EQ("1", sds::ToString(true));
    EXPECT_EQ("0.1", sds::ToString(0.1f));
}

// A stored figure is one finite number or nothing: a jump record's or a
// read-out's text with more in it must not pass as its first number. Each file
// reader gives its own blanks and range.
TEST(Helpers, ReadNumberTakesOneNumberByTheRulesGiven)
{
    const sds::CNumberRules any;
    const sds::CNumberRules percent{sds::kBlanks, 0.0, 100.0};
    const sds::CNumberRules spacesOnly{" ", -10.0, 10.0};
    const struct
    {
        const char* text;
        const sds::CNumberRules& rules;
        bool read;
        double value;
    } cases[] = {
        {"4.5", any, true, 4.5},
        {" -2 \n", any, true, -2.0},
        {"\r\t1e3\r\n", any, true, 1000.0},
        {"", any, false, 0.0},
        {" \t", any, false, 0.0},
        {"3 ft", any, false, 0.0},
        {"2,5", any, false, 0.0},
        {"1 2", any, false, 0.0},
        {"nan", any, false, 0.0},
        {"inf", any, false, 0.0},
        {"-inf", any, false, 0.0},
        {"1e999", any, false, 0.0},
        {"x1", any, false, 0.0},
        {"\v1", any, false, 0.0},
        {"1\f", any, false, 0.0},
        // The range's ends are in it.
        {"0", percent, true, 0.0},
        {"100", percent, true, 100.0},
        {"100.001", percent, false, 0.0},
        {"-0.5", percent, false, 0.0},
        // Only the blanks given are taken off.
        {" 7 ", spacesOnly, true, 7.0},
        {"\t7", spacesOnly, false, 0.0},
        {"7\n", spacesOnly, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -7.0;
        EXPECT_EQ(c.read, sds::ReadNumber(c.text, value, c.rules));
        EXPECT_EQ(c.read ? c.value : -7.0, value);
    }
    // A float ends at the largest float, and is read without a double between.
    float single = -7.0f;
    EXPECT_FALSE(sds::ReadNumber("1e39", single));
    EXPECT_EQ(-7.0f, single);
    EXPECT_TRUE(sds::ReadNumber(" 0.1\n", single));
    EXPECT_EQ(0.1f, single);
}

// A place in a scene read from a file: what is not three finite numbers near
// the scene would be flown, drawn and judged as nan or as nowhere.
TEST(Vector, ScenePositionsAreRefusedUnlessThreeNumbersNearTheScene)
{
    const xml::CNodePtr target(new xml::CNode("Target", false));
    EXPECT_EQ(CVector(1, 2, 3), sds::ReadScenePosition(*target, "Position", CVector(1, 2, 3))) << "missing";
    target->AddAttribute("Position", "-150, 200.5, 0");
    EXPECT_EQ(CVector(-150, 200.5f, 0), sds::ReadScenePosition(*target, "Position", CVector::ZERO));

    for (const char* text : {"1e39,nan,-1e39", "nan,0,0", "abc", "1e30,0,0", "0,0,-1000001", "1,2", ""}) {
        target->GetAttribute("Position")->SetValue(text);
        try {
            sds::ReadScenePosition(*target, "Position", CVector::ZERO);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const xml::CBadValueException& e) {
            EXPECT_EQ("Target \"Position\" is '" + std::string(text) + "'; it must be three numbers of at most "
                      "1000000 in size",
                      e.what());
        }
    }
}

// The other numbers a scene file gives its objects: a scale, an orientation
// and a plain number each refuse what would draw or fly nan, nothing or an
// object the size of the world.
TEST(Vector, SceneScalesOrientationsAndNumbersAreRefusedUnlessUsable)
{
    const xml::CNodePtr tree(new xml::CNode("Tree", false));
    EXPECT_EQ(CVector(1, 1, 1), sds::ReadSceneScale(*tree, "Scale", CVector(1, 1, 1))) << "missing";
    EXPECT_EQ(1.0f, sds::ReadSceneOrientation(*tree, "Orientation", sds::CQuaternion::IDENTITY).w) << "missing";
    EXPECT_THROW(sds::ReadSceneNumber(*tree, "Density"), xml::CNoNodeException) << "a number is required";
    tree->AddAttribute("Scale", "1.1, 1.1, 1.1");
    tree->AddAttribute("Orientation", "0.5, 0.5, -0.5, 0.5");
    tree->AddAttribute("Density", "0.0006");
    EXPECT_EQ(CVector(1.1f, 1.1f, 1.1f), sds::ReadSceneScale(*tree, "Scale", CVector::ZERO));
    EXPECT_EQ(-0.5f, sds::ReadSceneOrientation(*tree, "Orientation", sds::CQuaternion::IDENTITY).y);
    EXPECT_EQ(0.0006f, sds::ReadSceneNumber(*tree, "Density"));

    const struct
    {
        const char* attribute;
        const char* text;
        const char* rule;
    } cases[] = {
        {"Scale", "1e39, 1, 1", "three numbers above 0 and of at most 1000"},
        {"Scale", "nan, 1, 1", "three numbers above 0 and of at most 1000"},
        {"Scale", "0, 1, 1", "three numbers above 0 and of at most 1000"},
        {"Scale", "-1, 1, 1", "three numbers above 0 and of at most 1000"},
        {"Scale", "1001, 1, 1", "three numbers above 0 and of at most 1000"},
        {"Scale", "1, 1", "three numbers above 0 and of at most 1000"},
        {"Orientation", "nan, 0, 0, 0", "four numbers, not all 0"},
        {"Orientation", "0, 0, 0, 0", "four numbers, not all 0"},
        {"Orientation", "1e30, 0, 0, 0", "four numbers, not all 0"},
        {"Orientation", "1, 0, 0", "four numbers, not all 0"},
        {"Density", "1e39", "a number of at most 1000000 in size"},
        {"Density", "nan", "a number of at most 1000000 in size"},
        {"Density", "abc", "a number of at most 1000000 in size"},
        {"Density", "1,2", "a number of at most 1000000 in size"},
        {"Density", "", "a number of at most 1000000 in size"},
    };
    for (const auto& c : cases) {
        const xml::CNodePtr spoilt = xml::CNode::Clone(tree);
        spoilt->GetAttribute(c.attribute)->SetValue(c.text);
        try {
            const std::string attribute = c.attribute;
            if (attribute == "Scale")
                sds::ReadSceneScale(*spoilt, attribute, CVector::ZERO);
            else if (attribute == "Orientation")
                sds::ReadSceneOrientation(*spoilt, attribute, sds::CQuaternion::IDENTITY);
            else
                sds::ReadSceneNumber(*spoilt, attribute);
            ADD_FAILURE() << c.attribute << " accepted '" << c.text << "'";
        } catch (const xml::CBadValueException& e) {
            EXPECT_EQ("Tree \"" + std::string(c.attribute) + "\" is '" + c.text + "'; it must be " + c.rule, e.what());
        }
    }
}
