/*
 * Gives tests a short, text-based way to build, change and inspect the host's scene and session.
 * Names of nodes and plugs are resolved first, and the work is then passed to the one HostSession
 * instance or to the API classes, so calls share state until it is reset or cleared. Scene helpers
 * that cannot do their work throw, which stops a test at the step that went wrong; load() reports
 * through its return value and error text instead.
 */
#include "testapi/HoxaTestHost.h"

#include "qmtimage/TiffLibrary.h"

#include "api/HDagPath.h"
#include "api/HDagPathArray.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnDagNode.h"
#include "api/HGlobal.h"
#include "api/HSelectionList.h"
#include "host/HostAttribute.h"
#include "host/HostAttributeSpec.h"
#include "host/HostNode.h"
#include "host/HostRegistry.h"
#include "testapi/SceneDump.h"

#include <stdexcept>

namespace hoxa {

namespace {

// Marked noreturn because it always throws, so callers can use their results after the check
// without a further branch.
[[noreturn]] void failTestHost(const std::string& what)
{
    throw std::runtime_error("HoxaTestHost: " + what);
}

// Never returns null: an unknown name ends in the exception, so callers may dereference the result
// at once.
std::shared_ptr<HostNode> hostNode(const std::string& name)
{
    auto n = HostSession::instance().scene().findByName(name);
    if (!n) {
        failTestHost("no node " + name);
    }
    return n;
}

} // namespace

void HoxaTestHost::reset()
{
    HostSession::instance().resetScene();
}

HObject HoxaTestHost::createNode(const std::string& type, const std::string& name, const std::string& parentName)
{
    // Stays null for an empty parent name, and the node is then made without a parent. A name that
    // is given must belong to an existing node.
    std::shared_ptr<HostNode> parent;
    if (!parentName.empty()) {
        parent = hostNode(parentName);
    }
    int code = 0;
    auto n = HostSession::instance().scene().createNode(type, parent.get(), name, code);
    if (!n) {
        failTestHost("cannot create " + type + " " + name);
    }
    return HObject(n);
}

HObject HoxaTestHost::node(const std::string& name)
{
    return HObject(hostNode(name));
}

// The text is resolved by a selection list, so it can be written in the forms that list accepts.
// The first entry must be a plug; the name of a node alone does not give one.
HPlug HoxaTestHost::plug(const std::string& text)
{
    HSelectionList list;
    HPlug p;
    if (!list.add(HString(text)) || !list.getPlug(0, p)) {
        failTestHost("no plug " + text);
    }
    return p;
}

void HoxaTestHost::setValue(const std::string& plugText, double value)
{
    auto a = plug(plugText).address();
    // The scene's setValue() returns 0 on success, so a non-zero result is the failure.
    if (HostSession::instance().scene().setValue(a, HostValue::ofNumber(value)) != 0) {
        failTestHost("cannot set " + plugText);
    }
}

void HoxaTestHost::setValue(const std::string& plugText, const std::string& text)
{
    auto a = plug(plugText).address();
    if (HostSession::instance().scene().setValue(a, HostValue::ofText(text)) != 0) {
        failTestHost("cannot set " + plugText);
    }
}

// The stored kind must match: a text is not converted to a number here, nor a number to a text in
// getText(). A wrong kind fails like a missing value.
double HoxaTestHost::getNumber(const std::string& plugText)
{
    HostValue v;
    if (!HostSession::instance().scene().getValue(plug(plugText).address(), v) || v.kind() != HostValue::Kind::Number) {
        failTestHost("no number at " + plugText);
    }
    return v.number();
}

std::string HoxaTestHost::getText(const std::string& plugText)
{
    HostValue v;
    if (!HostSession::instance().scene().getValue(plug(plugText).address(), v) || v.kind() != HostValue::Kind::Text) {
        failTestHost("no text at " + plugText);
    }
    return v.text();
}

// Both ends are resolved before the scene is asked to connect them, so a misspelt plug is reported
// by its own name. As with setValue(), 0 means success.
void HoxaTestHost::connect(const std::string& source, const std::string& destination)
{
    if (HostSession::instance().scene().connect(plug(source).address(), plug(destination).address()) != 0) {
        failTestHost("cannot connect " + source + " to " + destination);
    }
}

// Puts an animation curve between two plugs: the driver feeds the curve's input and the curve's
// output feeds the driven plug. Each pair is a driver value and the driven value at that point, so
// the keys (0, 0) and (10, 5) with their linear tangents describe 2.5 at a driver value of 5.
// Returns the curve's name, by which a test can reach it later.
std::string HoxaTestHost::addDrivenKey(const std::string& driver, const std::string& driven,
                                       const std::vector<std::pair<double, double>>& keys)
{
    HFnAnimCurve curve;
    HStatus status;
    const HObject object = curve.create(HFnAnimCurve::kAnimCurveUL, nullptr, &status);
    if (!status) {
        failTestHost("cannot make the curve of a driven key");
    }
    for (const auto& key : keys) {
        curve.addKey(key.first, key.second, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear, &status);
        if (!status) {
            failTestHost("cannot key the curve of a driven key");
        }
    }
    // The name is read back from the new node because the curve was created without one being
    // chosen, and both connections are addressed through it.
    const std::string name = HFnDependencyNode(object).name().asChar();
    connect(driver, name + ".input");
    connect(name + ".output", driven);
    return name;
}

// The whole spec is parsed before the node is touched, so a spec with an error adds nothing. A
// name clash is found one attribute at a time, and the attributes before it have then been added.
void HoxaTestHost::addAttributes(const std::string& nodeName, const std::string& spec)
{
    auto n = hostNode(nodeName);
    std::string error;
    auto attrs = HostAttributeSpec::parse(spec, &error);
    if (!error.empty()) {
        failTestHost("bad attribute spec: " + error);
    }
    // The scene is told once, ahead of the first change to the node's attribute list; keep this
    // call before the loop.
    HostSession::instance().scene().aboutToChange(*n);
    for (auto& a : attrs) {
        // Both the long and the short name must be free on the node.
        if (n->findAttribute(a->name) || n->findAttribute(a->shortName)) {
            failTestHost("attribute exists: " + a->name);
        }
        a->dynamic = true;
        // Class 3 is kept, and whatever else the parser gave becomes 2.
        a->attributeClass = a->attributeClass == 3 ? 3 : 2;
        n->dynamicAttributes.push_back(a);
    }
}

// An empty parent name passes a null parent to the scene, while a name that is given must exist.
void HoxaTestHost::parent(const std::string& child, const std::string& parentName)
{
    auto c = hostNode(child);
    auto p = parentName.empty() ? nullptr : hostNode(parentName);
    if (!HostSession::instance().scene().reparent(*c, p.get(), nullptr)) {
        failTestHost("cannot parent " + child + " to " + parentName);
    }
}

// Unlike parent(), this has no case for an empty parent name: both names are looked up as nodes.
void HoxaTestHost::addInstance(const std::string& child, const std::string& parentName)
{
    if (!HostSession::instance().scene().addInstance(*hostNode(child), *hostNode(parentName))) {
        failTestHost("cannot instance " + child + " under " + parentName);
    }
}

// The list is completed before it becomes the active selection, so an unknown name leaves the
// earlier selection in place. An empty vector passes an empty list.
void HoxaTestHost::select(const std::vector<std::string>& names)
{
    HSelectionList list;
    for (const auto& n : names) {
        if (!list.add(HString(n))) {
            failTestHost("nothing to select as " + n);
        }
    }
    HGlobal::setActiveSelectionList(list);
}

// A node with several instances gives one full path for each of them.
std::vector<std::string> HoxaTestHost::paths(const std::string& name)
{
    HDagPathArray all;
    HDagPath::getAllPathsTo(node(name), all);
    std::vector<std::string> result;
    for (const auto& p : all.items()) {
        result.push_back(p.fullPathName().str());
    }
    return result;
}

std::string HoxaTestHost::dump()
{
    return SceneDump::write();
}

// Returns the reader's own result and does not throw on its account, so a test can check that bad
// text is refused.
bool HoxaTestHost::load(const std::string& text, std::string* error)
{
    return SceneDump::read(text, error);
}

std::vector<HostSession::ExecutedScript> HoxaTestHost::executedScripts()
{
    return HostSession::instance().executedScripts();
}

// Keeps the order of executedScripts() but drops everything except the text.
std::vector<std::string> HoxaTestHost::executedTexts()
{
    std::vector<std::string> result;
    for (const auto& s : executedScripts()) {
        result.push_back(s.text);
    }
    return result;
}

void HoxaTestHost::clearExecutedScripts()
{
    HostSession::instance().clearExecutedScripts();
}

// Picks the messages of one kind and keeps their order; those of other kinds stay in the session
// untouched.
std::vector<std::string> HoxaTestHost::messages(HostSession::MessageKind kind)
{
    std::vector<std::string> result;
    for (const auto& m : HostSession::instance().messages()) {
        if (m.kind == kind) {
            result.push_back(m.text);
        }
    }
    return result;
}

void HoxaTestHost::setEcho(bool echo)
{
    HostSession::instance().setEcho(echo);
}

void HoxaTestHost::failCall(const std::string& name, int times)
{
    HostSession::instance().failCall(name, times);
}

void HoxaTestHost::clearFailures()
{
    HostSession::instance().clearFailures();
}

void HoxaTestHost::queueDialogAnswer(const std::string& answer)
{
    HostSession::instance().queueDialogAnswer(answer);
}

// Returns a reference and not a copy, so take a copy if the questions must be compared before and
// after later calls.
const std::vector<std::string>& HoxaTestHost::dialogQuestions()
{
    return HostSession::instance().dialogQuestions();
}

std::vector<std::string> HoxaTestHost::commandNames()
{
    std::vector<std::string> result;
    for (const auto& c : HostSession::instance().registry().commands()) {
        result.push_back(c.name);
    }
    return result;
}

std::vector<std::string> HoxaTestHost::translatorNames()
{
    std::vector<std::string> result;
    for (const auto& t : HostSession::instance().registry().translators()) {
        result.push_back(t.name);
    }
    return result;
}

void HoxaTestHost::useTiffLibrary(const char* file)
{
    TiffLibrary::UseFile(file);
}

} // namespace hoxa
