/*
 * Registers the program's vector, quaternion and timing types with a Lua state through luabind,
 * together with Print, PrintLine and a replacement for the base library's print. Each output path
 * first asks the state's CScriptLimits whether printing is still allowed. It then cuts the text
 * with CutPrintedText and sends it to the console singleton if one exists, or else to the log or
 * standard output. After the module is registered, named constant values are stored as fields of
 * the CVector and CQuaternion type tables. CloseLibraries in Sandbox.cpp later reads CVector.ZERO
 * to reach the metatable of the bound values, so RegisterBindings must run before it.
 */
#include "core/script/ScriptMgr.h"

#include <iostream>
#include <ostream>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include "core/Quaternion.h"
#include "core/Timing.h"
#include "core/script/ScriptLimits.h"
#include "core/script/ScriptText.h"
#include "core/services/IConsole.h"

namespace sds {

// Text forms for luabind's tostring(self); static, so nothing else sees them.
static std::ostream& operator<<(std::ostream& out, const CVector& v)
{
    return out << VectorToString(v);
}

static std::ostream& operator<<(std::ostream& out, const CQuaternion& q)
{
    return out << QuaternionToString(q);
}

namespace {

using scripttext::CutPrintedText;
using scripttext::LogError;
using scripttext::LogMessage;

// Without a console (before the GUI exists, or in tests) the text goes to the log.
void Print(lua_State* state, const std::string& text)
{
    // When the limits refuse printing, the call returns quietly and the script gets no error.
    if (!CScriptLimits::Of(state).MayPrint())
        return;
    if (IConsole* console = IConsole::GetSingleton())
        console->Print(CutPrintedText(text), true);
    else
        LogMessage(CutPrintedText(text));
}

void PrintLine(lua_State* state, int line, const std::string& text)
{
    if (!CScriptLimits::Of(state).MayPrint())
        return;
    // A negative line would become a huge index under static_cast<unsigned>: -1 turns into the
    // largest unsigned value. So it is logged as an error instead.
    if (line < 0) {
        LogError("PrintLine: no console line " + std::to_string(line) + " for '" + CutPrintedText(text) + "'");
        return;
    }
    if (IConsole* console = IConsole::GetSingleton())
        console->SetFixedLine(static_cast<unsigned>(line), CutPrintedText(text), true);
    else
        LogMessage(CutPrintedText(text));
}

// Replaces the base library's print: the arguments' texts to standard output,
// separated by tabs, with no line end, each cut as the console's are.
int PrintToStdOut(lua_State* state)
{
    if (!CScriptLimits::Of(state).MayPrint())
        return 0;
    const int count = lua_gettop(state);
    // Only the first kPrintsPerFrame arguments are printed; any further ones are dropped without
    // an error.
    for (int i = 1; i <= count && i <= static_cast<int>(CScriptLimits::kPrintsPerFrame); ++i) {
        std::size_t length = 0;
        // luaL_tolstring honours __tostring and pushes its result, which is popped below. Without
        // the pop, the stack would grow by one slot per argument.
        const char* text = luaL_tolstring(state, i, &length);
        if (i > 1)
            std::cout << '\t';
        std::cout << CutPrintedText(std::string(text, length));
        lua_pop(state, 1);
    }
    // No line end is written, so the flush is what makes the text appear at once.
    std::cout.flush();
    return 0;
}

} // namespace

void CScriptMgr::RegisterBindings()
{
    using namespace luabind;

    // luabind makes CQuaternion, CVector and CTiming global tables. Their operators go into the
    // shared metatable that the sandbox later guards.
    module(m_State)[
        class_<CQuaternion>("CQuaternion")
            .def(constructor<>())
            .def(constructor<float, float, float, float>())
            .def_readwrite("w", &CQuaternion::w)
            .def_readwrite("x", &CQuaternion::x)
            .def_readwrite("y", &CQuaternion::y)
            .def_readwrite("z", &CQuaternion::z)
            .def(self + other<const CQuaternion&>())
            .def(self - other<const CQuaternion&>())
            .def(self * other<const CQuaternion&>())
            .def(self * other<const CVector&>())
            .def(self * float())
            .def(-self)
            .def(self == other<const CQuaternion&>())
            .def("norm", &CQuaternion::Norm)
            .def("normalize", &CQuaternion::NormaliseQuaternion)
            .def("getRoll", &CQuaternion::GetRoll)
            .def("getPitch", &CQuaternion::GetPitch)
            .def("getYaw", &CQuaternion::GetYaw)
            .def("Inverse", &CQuaternion::Inverse)
            .def(tostring(self)),

        class_<CVector>("CVector")
            .def(constructor<>())
            .def(constructor<float, float, float>())
            .def_readwrite("x", &CVector::x)
            .def_readwrite("y", &CVector::y)
            .def_readwrite("z", &CVector::z)
            .def(self + other<const CVector&>())
            .def(self - other<const CVector&>())
            .def(self / other<const CVector&>())
            .def(self * other<const CVector&>())
            .def(self * float())
            .def(self / float())
            .def(-self)
            .def(self == other<const CVector&>())
            .def("length", &CVector::Length)
            .def("normalize", &CVector::Normalize)
            .def("cross", &CVector::Cross)
            .def("is_zero", &CVector::IsZero)
            .def(tostring(self)),

        def("PrintLine", &PrintLine),
        def("Print", &Print),

        class_<CTiming>("CTiming")
            .def(constructor<>())
            .def_readwrite("m_Global", &CTiming::m_Global)
            .def_readwrite("m_Elapsed", &CTiming::m_Elapsed)
    ];
    // Registered after the module, so the global print is this function rather than the base
    // library's.
    lua_register(m_State, "print", &PrintToStdOut);

    // ZERO must exist here: the sandbox takes the metatable of CVector.ZERO as the one shared by
    // all bound values.
    object vector = globals(m_State)["CVector"];
    vector["ZERO"] = CVector::ZERO;
    vector["UNIT_X"] = CVector::UNIT_X;
    vector["UNIT_Y"] = CVector::UNIT_Y;
    vector["UNIT_Z"] = CVector::UNIT_Z;
    vector["NEGATIVE_UNIT_X"] = CVector::NEGATIVE_UNIT_X;
    vector["NEGATIVE_UNIT_Y"] = CVector::NEGATIVE_UNIT_Y;
    vector["NEGATIVE_UNIT_Z"] = CVector::NEGATIVE_UNIT_Z;
    vector["UNIT_SCALE"] = CVector::UNIT_SCALE;
    vector["MAX_NEGATIVE"] = CVector::MAX_NEGATIVE;
    vector["MAX_POSITIVE"] = CVector::MAX_POSITIVE;

    object quaternion = globals(m_State)["CQuaternion"];
    quaternion["ZERO"] = CQuaternion::ZERO;
    quaternion["IDENTITY"] = CQuaternion::IDENTITY;
}

} // namespace sds
