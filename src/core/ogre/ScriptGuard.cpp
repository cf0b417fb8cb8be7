#include "core/ogre/ScriptGuard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>

#include <OgreArchive.h>
#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreStringConverter.h>

#include "core/ScenePosition.h"

namespace wrappers {

namespace {

// Blocks a script may nest: the compiler recurses once a block, and some
// 20,000 overflowed its stack. The shipped scripts nest four deep.
const int kMaxBlockDepth = 64;
// The entries a folder's scripts may make together once objects take in what
// they inherit and variables what they stand for: the compiler takes some
// 10 microseconds an entry. Home Field's scripts make about 700.
const std::uint64_t kMaxEntries = 250000;
// The text a folder's scripts may hold together, a script imported counted
// each time it is read: the compiler keeps some 200 bytes for each byte of it.
const std::size_t kMaxScriptBytes = 1 << 20;
// The particles a particle system may hold, and the emitters it may emit:
// each system made of a template sets aside room for them all at once, and a
// quota of a hundred million took gigabytes. The shipped smoke holds 200.
const std::size_t kMaxParticles = 100000;
const std::size_t kMaxEmittedEmitters = 1000;
// A texture animated by numbered frames makes each frame's name at once: a
// hundred million took 20 s and 4.7 GB. The sky's animation has six.
const Ogre::uint32 kMaxAnimationFrames = 1000;
// A pass drawn this many times a frame: a billion would never end a frame.
const Ogre::uint32 kMaxPassIterations = 64;
// The compiler's errors logged for one group; a script of nothing but errors
// would otherwise write hundreds of thousands of lines.
const int kMaxLoggedErrors = 50;
// Sums stop here rather than wrap: any count past it is far too many alike.
const std::uint64_t kCountCap = std::uint64_t(1) << 60;

std::uint64_t Add(std::uint64_t sum, std::uint64_t more)
{
    return std::min(kCountCap, sum + std::min(more, kCountCap));
}

// The engine's nodes free their children recursively, so a tree nested deep
// enough overflows the stack as it goes: it is taken apart node by node.
void Dismantle(Ogre::ConcreteNodeList& nodes)
{
    std::vector<Ogre::ConcreteNodePtr> pending(nodes.begin(), nodes.end());
    nodes.clear();
    while (!pending.empty()) {
        Ogre::ConcreteNodePtr node = std::move(pending.back());
        pending.pop_back();
        for (Ogre::ConcreteNodePtr& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

// Gives the text's tree as the compiler parses it, and compiles nothing.
class CParse : public Ogre::ScriptCompilerListener
{
public:
    void preConversion(Ogre::ScriptCompiler*, Ogre::ConcreteNodeListPtr nodes) override { m_Nodes->swap(*nodes); }
    Ogre::ConcreteNodeListPtr m_Nodes = std::make_shared<Ogre::ConcreteNodeList>();
};

Ogre::ConcreteNodeListPtr Parse(const std::string& text, const std::string& name, const std::string& group)
{
    CParse parse;
    Ogre::ScriptCompiler compiler;
    compiler.setListener(&parse);
    compiler.compile(text, name, group);
    return parse.m_Nodes;
}

using CGraph = std::map<std::string, std::vector<std::string>>;

// Visits every name of `graph` once, after each name it leads to (a name that
// is no key of the graph leads nowhere), starting with `first`. Stops at a
// cycle and returns it, its first name again at its end; empty when none.
std::vector<std::string> VisitInOrder(const CGraph& graph, const std::string& first,
                                      const std::function<void(const std::string&)>& visit)
{
    std::map<std::string, int> state; // 1 on the way, 2 visited
    std::vector<const std::string*> starts;
    if (graph.count(first))
        starts.push_back(&graph.find(first)->first);
    for (const auto& entry : graph)
        starts.push_back(&entry.first);
    for (const std::string* start : starts) {
        if (state[*start])
            continue;
        state[*start] = 1;
        std::vector<std::pair<const std::string*, std::size_t>> path{{start, 0}};
        while (!path.empty()) {
            const std::string& name = *path.back().first;
            const std::vector<std::string>& leads = graph.find(name)->second;
            if (path.back().second == leads.size()) {
                state[name] = 2;
                visit(name);
                path.pop_back();
                continue;
            }
            const auto to = graph.find(leads[path.back().second++]);
            if (to == graph.end() || state[to->first] == 2)
                continue;
            if (state[to->first] == 1) {
                std::vector<std::string> cycle;
                auto from = std::find_if(path.begin(), path.end(),
                                         [&to](const auto& step) { return *step.first == to->first; });
                for (; from != path.end(); ++from)
                    cycle.push_back(*from->first);
                cycle.push_back(to->first);
                return cycle;
            }
            state[to->first] = 1;
            path.emplace_back(&to->first, 0);
        }
    }
    return {};
}

std::string Joined(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to,
                   const std::string& between)
{
    std::string text;
    for (auto at = from; at != to; ++at)
        text += (at == from ? "" : between) + *at;
    return text;
}

// " through b, c" for the cycle a, b, c, a.
std::string Through(const std::vector<std::string>& cycle)
{
    return cycle.size() > 2 ? " through " + Joined(cycle.begin() + 1, cycle.end() - 1, ", ") : "";
}

std::string ImportCycle(const std::vector<std::string>& cycle, const std::string& root)
{
    if (cycle.front() == root)
        return "it imports " + (cycle.size() == 2 ? "itself"
                                                  : Joined(cycle.begin() + 1, cycle.end() - 1, ", which imports ") +
                                                        ", which imports it");
    return cycle.front() + ", which it imports, imports " +
           (cycle.size() == 2 ? "itself" : Joined(cycle.begin() + 1, cycle.end(), ", which imports "));
}

// A variable's text as the compiler reads it where the variable is used
// (flat: its braces open no block there). Braces, colons and quotes are
// tokens, and a '$' starts a variable's name wherever it stands: counted so,
// a text never makes fewer entries than the compiler makes of it.
struct CValue
{
    std::uint64_t Tokens = 0;
    std::vector<std::string> Variables;
};

CValue ScanValue(const std::string& text)
{
    CValue value;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (c == '{' || c == '}' || c == ':' || c == '"') {
            ++value.Tokens;
            ++at;
        } else {
            const std::size_t end = std::min(text.find_first_of(" \t\r\n\f\v{}:\"", at), text.size());
            const std::string word = text.substr(at, end - at);
            const std::size_t dollar = word.find('$');
            if (dollar != 0)
                ++value.Tokens;
            for (std::size_t name = dollar; name != std::string::npos;) {
                const std::size_t next = word.find('$', name + 1);
                value.Variables.push_back(word.substr(name, next == std::string::npos ? next : next - name));
                name = next;
            }
            at = end;
        }
    }
    return value;
}

// One top-level statement: the entries it makes before inheriting, the names
// it and the objects in it inherit from, and the deepest it nests.
struct CStatement
{
    bool Object = false;
    std::string Name;
    std::uint64_t Own = 0;
    std::vector<std::string> Bases;
    int Depth = 0;
};

CStatement WalkStatement(const Ogre::ConcreteNode& statement, const std::map<std::string, std::uint64_t>& variables)
{
    CStatement result;
    std::vector<std::pair<const Ogre::ConcreteNode*, int>> pending{{&statement, 0}};
    while (!pending.empty()) {
        const Ogre::ConcreteNode& node = *pending.back().first;
        const int blocks = pending.back().second;
        pending.pop_back();
        if (node.type == Ogre::CNT_VARIABLE_ASSIGN) {
            result.Own = Add(result.Own, 1 + node.children.size());
            continue;
        }
        const int inner = node.type == Ogre::CNT_LBRACE ? blocks + 1 : blocks;
        result.Depth = std::max(result.Depth, inner);
        const auto variable = node.type == Ogre::CNT_VARIABLE ? variables.find(node.token) : variables.end();
        result.Own = Add(result.Own, variable != variables.end() ? variable->second : 1);
        for (const Ogre::ConcreteNodePtr& child : node.children) {
            if (node.type == Ogre::CNT_COLON && (child->type == Ogre::CNT_WORD || child->type == Ogre::CNT_QUOTE))
                result.Bases.push_back(child->token);
            pending.emplace_back(child.get(), inner);
        }
    }
    auto header = statement.children.begin();
    if (statement.token == "abstract" && header != statement.children.end())
        ++header;
    if (header != statement.children.end() && ((*header)->type == Ogre::CNT_WORD || (*header)->type == Ogre::CNT_QUOTE))
        result.Name = (*header)->token;
    result.Object = std::any_of(statement.children.begin(), statement.children.end(),
                                [](const Ogre::ConcreteNodePtr& child) { return child->type == Ogre::CNT_LBRACE; });
    return result;
}

struct CScript
{
    std::string Name;
    const Ogre::ConcreteNodeList* Nodes;
};

// Why the first script, with the others it imports, must not be compiled:
// the script at fault and the reason; else the entries they make together.
struct CVerdict
{
    std::string Script;
    std::string Reason;
    std::uint64_t Entries = 0;
};

CVerdict Judge(const std::vector<CScript>& scripts)
{
    const std::string& root = scripts.front().Name;
    CGraph imports;
    for (const CScript& script : scripts) {
        std::vector<std::string>& sources = imports[script.Name];
        for (const Ogre::ConcreteNodePtr& node : *script.Nodes)
            if (node->type == Ogre::CNT_IMPORT && !node->children.empty())
                sources.push_back(node->children.back()->token);
    }
    std::vector<std::string> cycle = VisitInOrder(imports, root, [](const std::string&) {});
    if (!cycle.empty())
        return {root, ImportCycle(cycle, root)};

    // The variables, however scoped, by name: each use counted as its largest.
    std::map<std::string, std::vector<CValue>> values;
    for (const CScript& script : scripts) {
        std::vector<const Ogre::ConcreteNode*> pending;
        for (const Ogre::ConcreteNodePtr& node : *script.Nodes)
            pending.push_back(node.get());
        while (!pending.empty()) {
            const Ogre::ConcreteNode& node = *pending.back();
            pending.pop_back();
            if (node.type == Ogre::CNT_VARIABLE_ASSIGN && node.children.size() >= 2)
                values[node.children.front()->token].push_back(ScanValue((*std::next(node.children.begin()))->token));
            for (const Ogre::ConcreteNodePtr& child : node.children)
                pending.push_back(child.get());
        }
    }
    CGraph named;
    for (const auto& entry : values)
        for (const CValue& value : entry.second)
            for (const std::string& variable : value.Variables)
                named[entry.first].push_back(variable);
    for (const auto& entry : values)
        named[entry.first];
    // The entries a use of each variable makes.
    std::map<std::string, std::uint64_t> variables;
    cycle = VisitInOrder(named, "", [&values, &variables](const std::string& name) {
        std::uint64_t& entries = variables[name];
        for (const CValue& value : values[name]) {
            std::uint64_t made = value.Tokens;
            for (const std::string& inner : value.Variables) {
                const auto known = variables.find(inner);
                made = Add(made, known == variables.end() ? 1 : known->second);
            }
            entries = std::max(entries, made);
        }
    });
    if (!cycle.empty())
        return {root, "its variable " + cycle.front() + " is made of itself" + Through(cycle)};

    std::vector<CStatement> statements;
    for (const CScript& script : scripts)
        for (const Ogre::ConcreteNodePtr& node : *script.Nodes) {
            statements.push_back(WalkStatement(*node, variables));
            if (statements.back().Depth > kMaxBlockDepth)
                return {script.Name, "its blocks nest " + std::to_string(statements.back().Depth) +
                                         " deep, more than the " + std::to_string(kMaxBlockDepth) + " a script may"};
        }

    // An object takes in every top-level object of the name it inherits from.
    CGraph inherits;
    for (const CStatement& statement : statements)
        if (statement.Object && !statement.Name.empty()) {
            std::vector<std::string>& bases = inherits[statement.Name];
            bases.insert(bases.end(), statement.Bases.begin(), statement.Bases.end());
        }
    std::map<std::string, std::uint64_t> whole;
    const auto entriesOf = [&whole](const CStatement& statement) {
        std::uint64_t entries = statement.Own;
        for (const std::string& base : statement.Bases) {
            const auto known = whole.find(base);
            entries = Add(entries, known == whole.end() ? 0 : known->second);
        }
        return entries;
    };
    cycle = VisitInOrder(inherits, "", [&](const std::string& name) {
        std::uint64_t& entries = whole[name];
        for (const CStatement& statement : statements)
            if (statement.Object && statement.Name == name)
                entries = Add(entries, entriesOf(statement));
    });
    if (!cycle.empty())
        return {root, "its object " + cycle.front() + " inherits from itself" + Through(cycle)};
    CVerdict verdict{root, "", 0};
    for (const CStatement& statement : statements)
        verdict.Entries = Add(verdict.Entries, entriesOf(statement));
    return verdict;
}

std::string Megabytes(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

// The count a property's value at `index` gives, read as the engine reads it
// (so "-1" is four billion); 0 when it is no count.
Ogre::uint32 CountAt(const Ogre::PropertyAbstractNode& property, std::size_t index)
{
    if (property.values.size() <= index)
        return 0;
    const Ogre::AbstractNode& value = **std::next(property.values.begin(), index);
    Ogre::uint32 count = 0;
    if (value.type != Ogre::ANT_ATOM ||
        !Ogre::StringConverter::parse(static_cast<const Ogre::AtomAbstractNode&>(value).value, count))
        return 0;
    return count;
}

// The script (this or one it imports) whose converted text, its variables put
// in, asks what no frame can give, and why; empty when none does.
std::pair<std::string, std::string> ExcessiveProperty(const Ogre::AbstractNodeList& nodes)
{
    std::vector<const Ogre::AbstractNode*> pending;
    for (const Ogre::AbstractNodePtr& node : nodes)
        pending.push_back(node.get());
    while (!pending.empty()) {
        const Ogre::AbstractNode& node = *pending.back();
        pending.pop_back();
        if (node.type == Ogre::ANT_OBJECT) {
            for (const Ogre::AbstractNodePtr& child : static_cast<const Ogre::ObjectAbstractNode&>(node).children)
                pending.push_back(child.get());
            continue;
        }
        if (node.type != Ogre::ANT_PROPERTY)
            continue;
        const auto& property = static_cast<const Ogre::PropertyAbstractNode&>(node);
        // "anim_texture <name> <frames> <duration>"; a list of frames is as long as its text.
        if (property.name == "anim_texture" && property.values.size() == 3 &&
            CountAt(property, 1) > kMaxAnimationFrames)
            return {property.file, "it animates a texture by " + std::to_string(CountAt(property, 1)) +
                                       " frames, more than the " + std::to_string(kMaxAnimationFrames) + " one may"};
        if (property.name == "iteration" && CountAt(property, 0) > kMaxPassIterations)
            return {property.file, "it draws a pass " + std::to_string(CountAt(property, 0)) +
                                       " times a frame, more than the " + std::to_string(kMaxPassIterations) +
                                       " one may"};
    }
    return {};
}

// The properties of a particle system whose numbers the engine asserts are
// not below 0, as it takes them: a negative one ends the program.
bool TakesNoNegative(const std::string& property)
{
    static const char* const kProperties[] = {"particle_width", "particle_height", "time_to_live", "time_to_live_min",
                                              "time_to_live_max"};
    return std::find(std::begin(kProperties), std::end(kProperties), property) != std::end(kProperties);
}

// Why a number of a particle system's script cannot be used; empty when it
// can. The engine asserts on a dimension, speed or time that is not finite
// when it compiles the script, and on bounds of no number once particles
// carried by a speed, force or direction of no number or of a size that
// overflows within their life are drawn: either ends the program.
std::string UnusableParticleNumber(const std::string& system, const Ogre::PropertyAbstractNode& property)
{
    const float most = sds::MAX_SCENE_COORDINATE;
    for (const Ogre::AbstractNodePtr& value : property.values) {
        if (value->type != Ogre::ANT_ATOM)
            continue;
        // A quoted value reaches the engine's reader whole, words and all.
        std::istringstream words(static_cast<const Ogre::AtomAbstractNode&>(*value).value);
        for (std::string word; words >> word;) {
            double number = 0;
            if (!Ogre::StringConverter::parse(word, number))
                continue;
            const bool negative = TakesNoNegative(property.name) && number < 0;
            if (std::isfinite(number) && std::fabs(number) <= most && !negative)
                continue;
            return "its particle system " + system + " sets " + property.name + " to " + word + "; it must be " +
                   (TakesNoNegative(property.name) ? "a number from 0 to " + std::to_string(int(most))
                                                   : "a number of at most " + std::to_string(int(most)) + " in size");
        }
    }
    return std::string();
}

// The script whose particle system holds a number the engine cannot take,
// and why; empty when none does.
std::pair<std::string, std::string> UnusableParticleSystem(const Ogre::AbstractNodeList& nodes)
{
    // Each node with the particle system it lies in, if any.
    std::vector<std::pair<const Ogre::AbstractNode*, std::string>> pending;
    for (const Ogre::AbstractNodePtr& node : nodes)
        pending.emplace_back(node.get(), std::string());
    while (!pending.empty()) {
        const Ogre::AbstractNode& node = *pending.back().first;
        std::string system = std::move(pending.back().second);
        pending.pop_back();
        if (node.type == Ogre::ANT_OBJECT) {
            const auto& object = static_cast<const Ogre::ObjectAbstractNode&>(node);
            if (system.empty() && object.cls == "particle_system")
                system = object.name;
            for (const Ogre::AbstractNodePtr& child : object.children)
                pending.emplace_back(child.get(), system);
        } else if (node.type == Ogre::ANT_PROPERTY && !system.empty()) {
            const auto& property = static_cast<const Ogre::PropertyAbstractNode&>(node);
            // Counts, judged once the system is made (JudgeParticleSystems).
            if (property.name == "quota" || property.name == "emit_emitter_quota")
                continue;
            const std::string reason = UnusableParticleNumber(system, property);
            if (!reason.empty())
                return {property.file, reason};
        }
    }
    return {};
}

} // namespace

CScriptGuard::CScriptGuard(const std::string& group)
    : m_Group(group),
      m_FormerLoading(Ogre::ResourceGroupManager::getSingleton().getLoadingListener()),
      m_FormerCompiling(Ogre::ScriptCompilerManager::getSingleton().getListener())
{
    Ogre::ResourceGroupManager::getSingleton().setLoadingListener(this);
    Ogre::ScriptCompilerManager::getSingleton().setListener(this);
}

CScriptGuard::~CScriptGuard()
{
    ReleaseImports();
    Ogre::ResourceGroupManager::getSingleton().setLoadingListener(m_FormerLoading);
    Ogre::ScriptCompilerManager::getSingleton().setListener(m_FormerCompiling);
    if (m_Errors > kMaxLoggedErrors && Ogre::LogManager::getSingletonPtr())
        Ogre::LogManager::getSingleton().logError("ScriptCompiler - " + std::to_string(m_Errors - kMaxLoggedErrors) +
                                                  " more errors in the scripts of " + m_Group + " not logged");
}

std::string CScriptGuard::PathOf(const std::string& name) const
{
    try {
        const Ogre::FileInfoListPtr files =
            Ogre::ResourceGroupManager::getSingleton().findResourceFileInfo(m_Group, name);
        for (const Ogre::FileInfo& file : *files)
            if (file.filename == name && file.archive)
                return file.archive->getName() + "/" + name;
    } catch (const Ogre::Exception&) {
    }
    return name;
}

void CScriptGuard::Refuse(const std::string& name, const std::string& reason)
{
    m_Refusals.push_back("The script " + PathOf(name) + " cannot be used: " + reason);
    if (Ogre::LogManager::getSingletonPtr())
        Ogre::LogManager::getSingleton().logError(m_Refusals.back());
}

void CScriptGuard::resourceStreamOpened(const Ogre::String& name, const Ogre::String& group, Ogre::Resource* resource,
                                        Ogre::DataStreamPtr& stream)
{
    // While the group is initialised, what is opened for no resource is a script.
    if (group != m_Group || resource || !stream)
        return;
    const std::size_t room = kMaxScriptBytes - std::min(m_Bytes, kMaxScriptBytes);
    std::string text(room + 1, '\0');
    std::size_t got = 0;
    for (std::size_t read = 1; read > 0 && got < text.size(); got += read)
        read = stream->read(&text[got], text.size() - got);
    text.resize(got);
    if (got > room) {
        Refuse(name, "it holds more than the " + Megabytes(kMaxScriptBytes) +
                         " a drop zone's scripts may hold together" +
                         (m_Bytes ? ", with the " + std::to_string(m_Bytes) + " bytes of those read before it" : ""));
        text.clear();
    }
    m_Bytes += text.size();
    auto* memory = OGRE_NEW Ogre::MemoryDataStream(name, text.size());
    std::memcpy(memory->getPtr(), text.data(), text.size());
    stream = Ogre::DataStreamPtr(memory);
}

bool CScriptGuard::ReadImports(const Ogre::ConcreteNodeList& root)
{
    const std::string rootName = root.front()->file;
    std::vector<const Ogre::ConcreteNodeList*> pending{&root};
    while (!pending.empty()) {
        const Ogre::ConcreteNodeList& nodes = *pending.back();
        pending.pop_back();
        for (const Ogre::ConcreteNodePtr& node : nodes) {
            if (node->type != Ogre::CNT_IMPORT || node->children.empty())
                continue;
            const std::string& source = node->children.back()->token;
            if (source == rootName || m_Imports.count(source))
                continue;
            const std::size_t refused = m_Refusals.size();
            Ogre::DataStreamPtr stream;
            try {
                stream = Ogre::ResourceGroupManager::getSingleton().openResource(source, m_Group, nullptr, false);
            } catch (const Ogre::Exception& e) {
                Refuse(rootName, "it imports " + source + ", which cannot be read: " + e.getDescription());
                return false;
            }
            if (m_Refusals.size() != refused)
                return false;
            // One the group lacks makes nothing, as the compiler has it.
            m_Imports[source] =
                stream ? Parse(stream->getAsString(), source, m_Group) : std::make_shared<Ogre::ConcreteNodeList>();
            pending.push_back(m_Imports[source].get());
        }
    }
    return true;
}

void CScriptGuard::ReleaseImports()
{
    for (auto& entry : m_Imports)
        Dismantle(*entry.second);
    m_Imports.clear();
}

void CScriptGuard::preConversion(Ogre::ScriptCompiler* compiler, Ogre::ConcreteNodeListPtr nodes)
{
    if (compiler->getResourceGroup() != m_Group || !nodes || nodes->empty())
        return;
    ReleaseImports();
    const std::string name = nodes->front()->file;
    if (!ReadImports(*nodes)) {
        Dismantle(*nodes);
        ReleaseImports();
        return;
    }
    std::vector<CScript> scripts{{name, nodes.get()}};
    for (const auto& entry : m_Imports)
        scripts.push_back({entry.first, entry.second.get()});
    const CVerdict verdict = Judge(scripts);
    std::string reason = verdict.Reason;
    if (reason.empty() && Add(m_Entries, verdict.Entries) > kMaxEntries)
        reason = "it makes " + std::to_string(verdict.Entries) +
                 " entries once its objects take in what they inherit and its variables what they stand for, more "
                 "than the " +
                 (m_Entries ? std::to_string(kMaxEntries - m_Entries) + " left of the " : "") +
                 std::to_string(kMaxEntries) + " a drop zone's scripts may make together";
    if (!reason.empty()) {
        Refuse(verdict.Script, reason);
        // Refused, it is compiled as an empty script.
        Dismantle(*nodes);
        ReleaseImports();
        return;
    }
    m_Entries = Add(m_Entries, verdict.Entries);
}

bool CScriptGuard::postConversion(Ogre::ScriptCompiler* compiler, const Ogre::AbstractNodeListPtr& nodes)
{
    if (compiler->getResourceGroup() != m_Group || !nodes || nodes->empty())
        return true;
    auto excess = ExcessiveProperty(*nodes);
    if (excess.second.empty())
        excess = UnusableParticleSystem(*nodes);
    if (excess.second.empty())
        return true;
    Refuse(excess.first, excess.second);
    return false;
}

Ogre::ConcreteNodeListPtr CScriptGuard::importFile(Ogre::ScriptCompiler* compiler, const Ogre::String& name)
{
    if (compiler->getResourceGroup() != m_Group)
        return Ogre::ScriptCompilerListener::importFile(compiler, name);
    // Read and judged with the script that imports it.
    const auto found = m_Imports.find(name);
    return found != m_Imports.end() ? found->second : std::make_shared<Ogre::ConcreteNodeList>();
}

void CScriptGuard::handleError(Ogre::ScriptCompiler* compiler, Ogre::uint32 code, const Ogre::String& file, int line,
                               const Ogre::String& message)
{
    if (++m_Errors <= kMaxLoggedErrors)
        Ogre::ScriptCompilerListener::handleError(compiler, code, file, line, message);
}

bool CScriptGuard::handleEvent(Ogre::ScriptCompiler* compiler, Ogre::ScriptCompilerEvent* event, void* result)
{
    if (const auto* particles = dynamic_cast<Ogre::CreateParticleSystemScriptCompilerEvent*>(event))
        if (compiler->getResourceGroup() == m_Group)
            m_ParticleSystems.emplace_back(particles->mName, particles->mFile);
    // The program draws a drop zone without shaders, and a shader of the
    // zone's that never ends would hold the renderer, and the program, for good.
    const auto* program = dynamic_cast<Ogre::CreateGpuProgramScriptCompilerEvent*>(event);
    if (compiler->getResourceGroup() != m_Group || !program)
        return Ogre::ScriptCompilerListener::handleEvent(compiler, event, result);
    Refuse(program->mFile, "it declares the shader program " + program->mName +
                               ", and a drop zone is drawn without shaders of its own");
    return true;
}

void CScriptGuard::JudgeParticleSystems()
{
    Ogre::ParticleSystemManager& systems = Ogre::ParticleSystemManager::getSingleton();
    for (const auto& made : m_ParticleSystems) {
        const Ogre::ParticleSystem* system = systems.getTemplate(made.first);
        if (!system)
            continue;
        std::string reason;
        if (system->getParticleQuota() > kMaxParticles)
            reason = "its particle system " + made.first + " holds up to " +
                     std::to_string(system->getParticleQuota()) + " particles, more than the " +
                     std::to_string(kMaxParticles) + " one may";
        else if (system->getEmittedEmitterQuota() > kMaxEmittedEmitters)
            reason = "its particle system " + made.first + " emits up to " +
                     std::to_string(system->getEmittedEmitterQuota()) + " emitters, more than the " +
                     std::to_string(kMaxEmittedEmitters) + " one may";
        if (!reason.empty()) {
            Refuse(made.second, reason);
            systems.removeTemplate(made.first);
        }
    }
    m_ParticleSystems.clear();
}

void InitialiseUserResourceGroup(const std::string& group)
{
    std::vector<std::string> refusals;
    {
        CScriptGuard guard(group);
        Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup(group);
        guard.JudgeParticleSystems();
        refusals = guard.GetRefusals();
    }
    if (!refusals.empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, refusals.front(), "InitialiseUserResourceGroup");
}

} // namespace wrappers
