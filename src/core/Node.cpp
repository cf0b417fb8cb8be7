/*
 * A reference-counted XML node whose children and attributes sit in name-keyed multimaps,
 * allocated from CNodeArena, with typed readers of its text. Bad numbers and bools are reported
 * through MessageHandler with a fallback returned, while missing names throw CNoNodeException.
 * Parents hold children through CNodePtr and children point back with a raw m_Parent, which the
 * destructor clears so subtrees still held elsewhere survive as roots. Parsers build trees with
 * NewParsed followed by AddParsed in document order, and Match and Contains compare trees by
 * structure.
 */
#include "core/Node.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <sstream>
#include <type_traits>

#include "core/Helpers.h"

namespace xml {

void PrintToStdErr(const std::string& text)
{
    std::cerr << text << std::endl;
}

// Both handlers start as PrintToStdErr and, as plain globals, can be reassigned. Number and bool
// reads report through MessageHandler.
CMessageHandler MessageHandler = PrintToStdErr;
CMessageHandler ErrorMessageHandler = PrintToStdErr;

namespace {

const char* TypeName(float) { return "float"; }
const char* TypeName(int) { return "int"; }
const char* TypeName(unsigned int) { return "unsigned int"; }

bool BeginsWithMinus(const std::string& text)
{
    // Leading whitespace is skipped first, as a stream skips it before reading.
    const std::string::size_type first = text.find_first_not_of(" \t\n\v\f\r");
    return first != std::string::npos && text[first] == '-';
}

// Reads the leading number as a stream does. What a stream would turn into 0,
// T's limit or a wrapped value (no number, one beyond T's range, a negative one
// for an unsigned T) is reported and gives `fallback`.
template <class T>
T ReadNumber(const CNode& node, const std::string& text, T fallback)
{
    std::istringstream in(text);
    T value = T();
    const bool read = static_cast<bool>(in >> value);
    // A leading number counts, so "12abc" reads 12. For an unsigned T, the stream accepts "-5" as
    // a wrapped value, which the minus check rejects. "-0" still gives 0 and is accepted.
    if (read && !(std::is_unsigned<T>::value && value != T() && BeginsWithMinus(text)))
        return value;
    // A failed read leaves 0 where there is no number and T's limit where it does not fit.
    if (!read && value == T())
        MessageHandler(node.GetPath() + " = '" + text + "' is not a number");
    else
        MessageHandler(node.GetPath() + " = '" + text + "' is out of range for " + TypeName(T()));
    return fallback;
}

// The first of the comma-separated keys that `node` carries as an attribute;
// empty when it carries none.
std::string FirstKeyOf(const CNode& node, const std::string& idNames)
{
    // The keys are tried in the given order, so "Name,Id" prefers Name when a node has both.
    for (const std::string& key : sds::SplitAtAnyOf(idNames, ","))
        if (node.HasAttribute(key))
            return key;
    return std::string();
}

// The first of the children `childName` whose `key` has the value `id`.
CNodePtr FindById(const CNode::CNodeMap& children, const std::string& childName, const std::string& key,
                  const std::string& id)
{
    const auto range = children.equal_range(childName);
    // Children with equal names are visited in the order they were added.
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->HasNamedValue(key, id))
            return it->second;
    return CNodePtr();
}

// True when one of the candidates of the pattern's name matches it.
bool AnyMatches(const CNode::CNodeMap& candidates, const CNode& pattern)
{
    const auto range = candidates.equal_range(pattern.GetName());
    for (auto it = range.first; it != range.second; ++it)
        if (Match(*it->second, pattern))
            return true;
    return false;
}

} // namespace

CNode::CNode(const std::string& name, bool isAttribute)
    : m_IsAttribute(isAttribute), m_Parent(nullptr), m_Name(name)
{
    // Only this constructor rejects an empty name; the others take the name as given.
    if (name.empty())
        throw CNoNodeException("xml node with empty name");
}

CNode::CNode(const std::string& name, const std::string& value, CNode* parent, bool isAttribute)
    : m_IsAttribute(isAttribute), m_Parent(parent), m_Name(name), m_Value(value)
{
}

// The name and value are left empty for the parser to fill. The count starts at 1, ready for
// NewParsed to adopt.
CNode::CNode(CParsed, CNode* parent, bool isAttribute)
    : CRefCounted(1), m_IsAttribute(isAttribute), m_Parent(parent)
{
}

CNode::CNode(const std::string& name, const char* value, CNode* parent, bool isAttribute)
    : CNode(name, std::string(value ? value : ""), parent, isAttribute)
{
}

CNode::CNode(const std::string& name, float value, CNode* parent, bool isAttribute)
    : CNode(name, sds::ToString(value), parent, isAttribute)
{
}

CNode::CNode(const std::string& name, int value, CNode* parent, bool isAttribute)
    : CNode(name, sds::ToString(value), parent, isAttribute)
{
}

CNode::CNode(const std::string& name, bool value, CNode* parent, bool isAttribute)
    : CNode(name, sds::ToString(value), parent, isAttribute)
{
}

CNode::CNode(const std::string& name, const sds::CVector& value, CNode* parent, bool isAttribute)
    : CNode(name, sds::VectorToString(value), parent, isAttribute)
{
}

void* CNode::operator new(std::size_t size)
{
    // Every CNode made with new, here or elsewhere, lives in the arena, and operator delete below
    // returns it there.
    return CNodeArena::Allocate(size);
}

void CNode::operator delete(void* memory)
{
    CNodeArena::Free(memory);
}

CNode::~CNode()
{
    if (!m_Maps)
        return;
    // Children and attributes still held elsewhere live on as roots; their back
    // link must not dangle. Each is let go right after, while it is at hand,
    // and the last made first: a tree read from a file lies in memory in the
    // order it was made, and its end is what the caches still hold.
    for (CNodeMap* nodes : {&m_Maps->m_Children, &m_Maps->m_Attributes}) {
        for (auto entry = nodes->rbegin(); entry != nodes->rend();) {
            CNodePtr& node = entry->second;
            // The next one is fetched while this one and its own go. In a tree
            // that was read it lies just below this one, its own nodes between.
            if (++entry != nodes->rend()) {
                const char* const next = reinterpret_cast<const char*>(entry->second.get());
                const char* const here = reinterpret_cast<const char*>(node.get());
                // The span is the gap down to the next node, capped at 4096 bytes and taken one
                // 64-byte line at a time. A gap of 1000 bytes gives 16 prefetches. When the next
                // node lies above, only its first line is fetched.
                const std::ptrdiff_t span = here > next ? std::min<std::ptrdiff_t>(here - next, 4096) : 64;
                for (std::ptrdiff_t offset = 0; offset < span; offset += 64)
                    __builtin_prefetch(next + offset);
            }
            // A node that was added under another parent since then points there, and that link is
            // left alone.
            if (node->m_Parent == this)
                node->m_Parent = nullptr;
            node.reset();
        }
    }
    // The maps were built with placement new in an arena entry, so they are destroyed by hand
    // before the entry goes back.
    m_Maps->~CMaps();
    CNodeArena::FreeEntry(m_Maps);
}

const CNode::CNodeMap& CNode::NoNodes()
{
    // This one empty map outlives every node, so a reference to it never dangles.
    static const CNodeMap none;
    return none;
}

CNode::CMaps& CNode::Maps()
{
    // Owned by the node alone, as the entries of its maps are.
    if (!m_Maps)
        m_Maps = new (CNodeArena::AllocateEntry(sizeof(CMaps))) CMaps();
    return *m_Maps;
}

void CNode::SetValue(float value)
{
    m_Value = sds::ToString(value);
}

void CNode::SetValue(const sds::CVector& value)
{
    m_Value = sds::VectorToString(value);
}

std::string CNode::GetPath() const
{
    std::string path;
    // A child is joined with "->" and an attribute with "->>". Name is shown before Id, as in
    // "sds->Jumper->PhyParam[Name=ExitWeight]->>Value".
    if (m_Parent)
        path = m_Parent->GetPath() + (m_IsAttribute ? "->>" : "->");
    path += m_Name;
    const CNodeMap& attributes = GetAttributes();
    auto key = attributes.find("Name");
    if (key == attributes.end())
        key = attributes.find("Id");
    if (key != attributes.end())
        path += "[" + key->first + "=" + key->second->m_Value + "]";
    return path;
}

std::string CNode::GetSourceName() const
{
    const CNode* root = this;
    while (root->m_Parent)
        root = root->m_Parent;
    const CNodeMap& attributes = root->GetAttributes();
    const auto name = attributes.find("Name");
    // The source name is given only when the root is an "XmlFile" element with a Name attribute,
    // and is empty otherwise.
    return root->m_Name == "XmlFile" && name != attributes.end() ? name->second->m_Value : std::string();
}

bool CNode::HasChild(const std::string& name) const
{
    return GetChildren().find(name) != GetChildren().end();
}

bool CNode::HasAttribute(const std::string& name) const
{
    return GetAttributes().find(name) != GetAttributes().end();
}

CNodePtr CNode::GetChild(const std::string& name) const
{
    auto found = GetChildren().find(name);
    if (found == GetChildren().end())
        throw CNoNodeException(GetPath() + " does not have a child '" + name + "'");
    return found->second;
}

CNodePtr CNode::GetAttribute(const std::string& name) const
{
    auto found = GetAttributes().find(name);
    if (found == GetAttributes().end())
        throw CNoNodeException(GetPath() + " does not have an attribute '" + name + "'");
    return found->second;
}

CNode::CNodeMap::const_iterator CNode::GetChildrenBegin(const std::string& name) const
{
    // lower_bound and upper_bound bracket the run of that name. Throwing when there is none means
    // these never give an empty range.
    if (!HasChild(name))
        throw CNoNodeException(GetPath() + " does not have a child '" + name + "'");
    return GetChildren().lower_bound(name);
}

CNode::CNodeMap::const_iterator CNode::GetChildrenEnd(const std::string& name) const
{
    if (!HasChild(name))
        throw CNoNodeException(GetPath() + " does not have a child '" + name + "'");
    return GetChildren().upper_bound(name);
}

bool CNode::HasNamedValue(const std::string& key, const std::string& text) const
{
    // The attribute is checked first. When it differs, the first child of that name still decides.
    auto attribute = GetAttributes().find(key);
    if (attribute != GetAttributes().end() && attribute->second->m_Value == text)
        return true;
    auto child = GetChildren().find(key);
    if (child != GetChildren().end())
        return child->second->m_Value == text;
    return false;
}

CNodePtr CNode::GetChildById(const std::string& childName, const std::string& id, const std::string& idNames) const
{
    // The key is taken from the first child alone and used for all of them. With "Name,Id", a
    // first child carrying only Id makes every child be matched by Id.
    const CNodePtr first = GetChild(childName);
    const std::string key = FirstKeyOf(*first, idNames);
    if (key.empty())
        throw CNoNodeException(first->GetPath() + " does not have an attribute or child with one of the following names '" +
                               idNames + "'");
    if (CNodePtr found = FindById(GetChildren(), childName, key, id))
        return found;
    throw CNoNodeException(GetPath() + " does not have a child '" + childName + "' with unique identifier '" + id + "'");
}

CNodePtr FindNamedChild(const CNode& node, const std::string& childName, const std::string& name)
{
    CNodePtr found;
    // The first child whose Name matches is kept, and the later ones are visited without effect.
    ForEachChild(node, childName, [&](const CNodePtr& child) {
        if (!found && child->HasAttribute("Name") && child->GetAttribute("Name")->GetValue() == name)
            found = child;
    });
    return found;
}

bool CNode::HasChildById(const std::string& childName, const std::string& id, const std::string& idNames) const
{
    // This is the check that does not throw: a missing child, a first child without any key, or no
    // match all give false.
    const auto first = GetChildren().find(childName);
    if (first == GetChildren().end())
        return false;
    const std::string key = FirstKeyOf(*first->second, idNames);
    return !key.empty() && FindById(GetChildren(), childName, key, id);
}

std::string CNode::NotBoolMessage() const
{
    return GetPath() + " = '" + m_Value + "' is not bool (1/0, true/false, on/off)";
}

void CNode::CheckNotEmpty() const
{
    if (m_Value.empty())
        throw CBadValueException(GetPath() + " has an empty value");
}

template <>
std::string CNode::GetValue<std::string>() const
{
    return m_Value;
}

template <>
bool CNode::GetValue<bool>() const
{
    // Matching ignores case, so "TRUE" and "On" are true. Anything else is reported and read as
    // false.
    const std::string text = sds::ToLower(m_Value);
    if (text == "1" || text == "true" || text == "on")
        return true;
    if (text == "0" || text == "false" || text == "off")
        return false;
    MessageHandler(NotBoolMessage());
    return false;
}

template <>
float CNode::GetValue<float>() const
{
    // An empty value throws CBadValueException before any read, while unreadable text is reported
    // and gives 0.
    return GetValueOr<float>(0);
}

template <>
float CNode::GetValueOr<float>(const float& fallback) const
{
    CheckNotEmpty();
    return ReadNumber<float>(*this, m_Value, fallback);
}

template <>
int CNode::GetValue<int>() const
{
    // This works as the float read does, giving 0 when the text is no int.
    return GetValueOr<int>(0);
}

template <>
int CNode::GetValueOr<int>(const int& fallback) const
{
    CheckNotEmpty();
    return ReadNumber<int>(*this, m_Value, fallback);
}

template <>
unsigned int CNode::GetValue<unsigned int>() const
{
    // A negative text such as "-3" is reported and gives 0 instead of a wrapped value.
    return GetValueOr<unsigned int>(0);
}

template <>
unsigned int CNode::GetValueOr<unsigned int>(const unsigned int& fallback) const
{
    CheckNotEmpty();
    return ReadNumber<unsigned int>(*this, m_Value, fallback);
}

template <>
sds::CVector CNode::GetValue<sds::CVector>() const
{
    // An empty value throws here before the text is parsed.
    CheckNotEmpty();
    return ParseVector(m_Value);
}

template <>
sds::CQuaternion CNode::GetValue<sds::CQuaternion>() const
{
    // An empty value throws here before the text is parsed.
    CheckNotEmpty();
    return sds::ParseQuaternionValue(m_Value);
}

CNodePtr CNode::AddChild(const std::string& name)
{
    return AddChild(name, std::string());
}

CNodePtr CNode::AddChild(const std::string& name, const std::string& value)
{
    CNodePtr child(new CNode(name, value, this, false));
    // Equal names keep the order they were added in; a name that sorts last
    // (as in most documents read) goes in without a search.
    CNodeMap& children = Children();
    children.emplace_hint(children.end(), name, child);
    return child;
}

// This pairs with the CParsed constructor's starting count of 1, which the new pointer takes over.
CNodePtr CNode::NewParsed(CNode* parent, bool isAttribute)
{
    // Nobody else can see the node yet: its first holder needs no atomic count.
    return CNodePtr(new CNode(CParsed(), parent, isAttribute), false);
}

void CNode::AddParsed(CNodePtr&& node)
{
    // The node's own flag picks the map, and its name, already set by the parser, is the key.
    CNodeMap& nodes = node->m_IsAttribute ? Attributes() : Children();
    nodes.emplace_hint(nodes.end(), node->m_Name, std::move(node));
}

CNodePtr CNode::AddChild(const std::string& name, const char* value)
{
    return AddChild(name, std::string(value ? value : ""));
}

CNodePtr CNode::AddChild(const std::string& name, float value)
{
    return AddChild(name, sds::ToString(value));
}

CNodePtr CNode::AddChild(const std::string& name, bool value)
{
    return AddChild(name, sds::ToString(value));
}

void CNode::AddChild(const CNodePtr& node)
{
    if (!node)
        return;
    // The node is not taken out of any earlier parent's map, so it can be held by two parents
    // while linking back to this one.
    node->m_Parent = this;
    Children().emplace(node->m_Name, node);
}

CNodePtr CNode::AddAttribute(const std::string& name, const std::string& value)
{
    CNodePtr attribute(new CNode(name, value, this, true));
    CNodeMap& attributes = Attributes();
    attributes.emplace_hint(attributes.end(), name, attribute);
    return attribute;
}

CNodePtr CNode::AddAttribute(const std::string& name, const char* value)
{
    return AddAttribute(name, std::string(value ? value : ""));
}

CNodePtr CNode::AddAttribute(const std::string& name, const sds::CVector& value)
{
    return AddAttribute(name, sds::VectorToString(value));
}

void CNode::RemoveChild(const CNodePtr& node)
{
    // A null node, or one whose parent is another node, is refused before any search.
    if (!node || node->m_Parent != this)
        throw CNoNodeException("Trying to remove child '" + (node ? node->GetPath() : std::string()) +
                               "' that does not belong to this parent '" + GetPath() + "'");
    CNodeMap& children = Children();
    // The search compares pointers across every child, not only those with the node's name.
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->second == node) {
            // `node` may be this very entry: detach before erasing it.
            node->m_Parent = nullptr;
            children.erase(it);
            return;
        }
    }
    throw CNoNodeException(GetPath() + " does not have a child '" + node->m_Name + "'. Programming error?");
}

CNodePtr CNode::Clone(const CNodePtr& source, CNode* newParent)
{
    // With a parent, the copy is always added as a child, even when the source is an attribute.
    // Without one, it keeps the source's attribute flag.
    CNodePtr copy = newParent ? newParent->AddChild(source->m_Name, source->m_Value)
                              : CNodePtr(new CNode(source->m_Name, source->m_IsAttribute));
    // A copy without a parent keeps its own text too (a recorded row is often just text).
    if (!newParent)
        copy->m_Value = source->m_Value;
    // Attributes are copied as text. Children are cloned depth-first and keep the source map's
    // order.
    for (const auto& attribute : source->GetAttributes())
        copy->AddAttribute(attribute.first, attribute.second->m_Value);
    for (const auto& child : source->GetChildren())
        Clone(child.second, copy.get());
    return copy;
}

bool Match(const CNode& x, const CNode& y)
{
    // The match runs one way. y may carry extra attributes and children, and two equal children of
    // x may both match one child of y, so Match(a, b) can hold while Match(b, a) fails.
    if (x.GetName() != y.GetName() || x.GetValue() != y.GetValue())
        return false;
    for (const auto& attribute : x.GetAttributes()) {
        const auto found = y.GetAttributes().find(attribute.first);
        if (found == y.GetAttributes().end() || found->second->GetValue() != attribute.second->GetValue())
            return false;
    }
    for (const auto& c : x.GetChildren())
        if (!AnyMatches(y.GetChildren(), *c.second))
            return false;
    return true;
}

bool Contains(const CNode& a, const CNode& b)
{
    // Only the children are compared. The names, values and attributes of a and b themselves are
    // ignored.
    for (const auto& c : a.GetChildren())
        if (!AnyMatches(b.GetChildren(), *c.second))
            return false;
    return true;
}

} // namespace xml
