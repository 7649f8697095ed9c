/*
 * Adds the script commands that select, list, group, create, parent and delete scene nodes, plus
 * those for namespaces and name lookups. A handler reads flags and objects from the HxlCall, works
 * on the host scene or session, and either returns true, with call.result set where there is
 * something to answer, or returns false through call.fail with the reason. The session's active
 * selection is shared state: select and the node-creating commands write it, ls and a new set read
 * it, and delete falls back on it and then prunes it. Nothing here can be called from a script
 * until registerHxlNodeCommands has run on its interpreter.
 */
#include "api/GlobMatch.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "host/HostTypeRegistry.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"
#include "hxl/HxlCommandModes.h"

#include <algorithm>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

// Flattens the command's objects into one list of names, in the order written. An array argument
// contributes its elements one by one, so the objects "a" and {"b", "c"} give a, b, c, and
// handlers need not care how the names were passed.
std::vector<std::string> objectTexts(const HxlCall& call)
{
    std::vector<std::string> out;
    for (const HxlValue& value : call.objects) {
        for (const std::string& text : value.asStringArray()) {
            out.push_back(text);
        }
    }
    return out;
}

// The type filter of ls. Repeated -type and -exactType flags widen the match rather than narrow
// it: one hit among them is enough. -type goes through isA, while -exactType compares the type's
// own name. A call with neither flag lets the node through, which is why filtered is tracked apart
// from match.
bool typeMatches(const HostNode& node, const HxlCall& call)
{
    bool filtered = false;
    bool match = false;
    for (const HxlCall::FlagUse* use : call.findAll("type")) {
        filtered = true;
        match = match || node.type->isA(use->args[0].asString());
    }
    for (const HxlCall::FlagUse* use : call.findAll("exactType")) {
        filtered = true;
        match = match || node.type->name() == use->args[0].asString();
    }
    return !filtered || match;
}

// Handles select. Without -add, -toggle or -deselect the objects replace the selection, so a bare
// call with no objects empties it. With -clear the objects are not even parsed.
bool runSelect(HxlCall& call)
{
    std::vector<HostNode::SetMember>& selection = session().activeSelection;
    if (call.has("clear")) {
        selection.clear();
        return true;
    }
    // Every name is parsed before the selection is touched, so one bad name fails the command and
    // leaves the selection as it was.
    std::vector<HostNode::SetMember> items;
    for (const std::string& text : objectTexts(call)) {
        HostNode::SetMember member;
        std::string error;
        if (!parseMember(text, member, error)) {
            return call.fail(error);
        }
        items.push_back(member);
    }
    // Looks the item up afresh on each call, because the loop below adds to and erases from the
    // vector, which can invalidate earlier iterators.
    auto position = [&](const HostNode::SetMember& item) {
        return std::find_if(selection.begin(), selection.end(),
                            [&](const HostNode::SetMember& s) { return sameMember(s, item); });
    };
    bool add = call.has("add");
    bool toggle = call.has("toggle");
    bool deselect = call.has("deselect");
    if (!add && !toggle && !deselect) {
        selection.clear();
    }
    for (const HostNode::SetMember& item : items) {
        auto at = position(item);
        // Deselecting an item that is not selected does nothing, and adding one that is already
        // there keeps its place without a duplicate. Items are handled in turn against the
        // changing list: toggling an unselected node named twice adds it and then removes it
        // again.
        if (deselect || (toggle && at != selection.end())) {
            if (at != selection.end()) {
                selection.erase(at);
            }
        } else if (at == selection.end()) {
            selection.push_back(item);
        }
    }
    return true;
}

// Handles ls. With -selection it answers from the active selection, in selection order; otherwise
// it walks the scene's nodes, and a node must pass every filter given as well as one of the
// patterns, if there are any.
bool runLs(HxlCall& call)
{
    std::vector<std::string> patterns = objectTexts(call);
    bool fullPath = call.has("long");
    std::vector<std::string> out;
    if (call.has("selection")) {
        for (const HostNode::SetMember& member : session().activeSelection) {
            // The filter looks at the last node of the path, so a member with an empty path has to
            // be skipped before back() is called.
            if (!member.path.empty() && typeMatches(*member.path.back(), call)) {
                out.push_back(memberText(member));
            }
        }
        call.result = HxlValue(out);
        return true;
    }
    for (const std::shared_ptr<HostNode>& node : scene().nodes()) {
        // The scene's list can still hold nodes that are no longer alive, so they are filtered out
        // here, and the world node is never listed.
        if (!node->alive || node == scene().world() || !typeMatches(*node, call)) {
            continue;
        }
        if (call.has("dag") && !node->isDag()) {
            continue;
        }
        if (call.has("transforms") && !node->type->isA("transform")) {
            continue;
        }
        if (call.has("shapes") && !node->type->isA("shape")) {
            continue;
        }
        std::string text = nodeText(node, fullPath);
        // A pattern may match the short name, the text about to be printed or the full path, so a
        // full path works as a pattern without -long. No patterns means no restriction.
        if (!patterns.empty() && std::none_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
                return globMatch(p, node->name) || globMatch(p, text) || globMatch(p, nodeText(node, true));
            })) {
            continue;
        }
        out.push_back(text);
        // The type name goes in as an element of its own right after its node, so two matching
        // nodes give four elements: name, type, name, type. Scripts have to step through the
        // result in pairs.
        if (call.has("showType")) {
            out.push_back(node->type->name());
        }
    }
    call.result = HxlValue(out);
    return true;
}

// Answers null both when the name finds nothing and when it finds a node that is not an objectSet
// or derived from one, so callers have a single case to report.
std::shared_ptr<HostNode> nodeCommandsFindSet(const std::string& name)
{
    std::shared_ptr<HostNode> node = findNode(name);
    return node && node->type->isA("objectSet") ? node : nullptr;
}

// Adds the named members to the set one at a time. False means the reason is already recorded in
// the call, so the caller just returns false or undoes its own work first.
bool addMembers(HostNode& set, const std::vector<std::string>& texts, HxlCall& call)
{
    for (const std::string& text : texts) {
        HostNode::SetMember member;
        std::string error;
        if (!parseMember(text, member, error)) {
            return call.fail(error);
        }
        // The scene is told before the members change, not after; the remove and clear branches of
        // runSets keep the same order.
        HostSession::instance().scene().aboutToChange(set);
        set.members.add(member);
    }
    return true;
}

// Handles sets. The first form that applies wins, in this order: query, -isMember, the adding
// flags, -remove, -clear, and otherwise the making of a new set. In the flag forms the set is the
// flag's argument and the objects are its members; in a query the single object is the set itself.
bool runSets(HxlCall& call)
{
    std::vector<std::string> objects = objectTexts(call);
    if (call.mode == HxlCall::kQuery) {
        if (objects.size() != 1) {
            return call.fail("give one set to query");
        }
        std::shared_ptr<HostNode> set = nodeCommandsFindSet(objects[0]);
        if (!set) {
            return call.fail("no set \"" + objects[0] + "\"");
        }
        std::vector<std::string> members;
        for (const HostNode::SetMember& member : set->members) {
            members.push_back(memberText(member));
        }
        call.result = HxlValue(members);
        return true;
    }
    if (call.has("isMember")) {
        std::shared_ptr<HostNode> set = nodeCommandsFindSet(call.str("isMember"));
        if (!set) {
            return call.fail("no set \"" + call.str("isMember") + "\"");
        }
        // Answers 1 when all the objects are members, and 0 when none are given. With a set
        // holding a and b, asking for a and c gives 0. The loop goes on after a miss, so a later
        // name that cannot be parsed still fails the command.
        bool all = !objects.empty();
        for (const std::string& text : objects) {
            HostNode::SetMember member;
            std::string error;
            if (!parseMember(text, member, error)) {
                return call.fail(error);
            }
            all = all && set->members.contains(member);
        }
        call.result = HxlValue(all ? 1 : 0);
        return true;
    }
    // The three flags do the same thing here; when several are given, the first in this list
    // decides which set is filled.
    for (const char* flag : {"addElement", "forceElement", "include"}) {
        if (call.has(flag)) {
            std::shared_ptr<HostNode> set = nodeCommandsFindSet(call.str(flag));
            if (!set) {
                return call.fail("no set \"" + call.str(flag) + "\"");
            }
            if (!addMembers(*set, objects, call)) {
                return false;
            }
            call.result = HxlValue(set->name);
            return true;
        }
    }
    if (call.has("remove")) {
        std::shared_ptr<HostNode> set = nodeCommandsFindSet(call.str("remove"));
        if (!set) {
            return call.fail("no set \"" + call.str("remove") + "\"");
        }
        for (const std::string& text : objects) {
            HostNode::SetMember member;
            std::string error;
            if (!parseMember(text, member, error)) {
                return call.fail(error);
            }
            HostSession::instance().scene().aboutToChange(*set);
            set->members.remove(member);
        }
        return true;
    }
    if (call.has("clear")) {
        std::shared_ptr<HostNode> set = nodeCommandsFindSet(call.str("clear"));
        if (!set) {
            return call.fail("no set \"" + call.str("clear") + "\"");
        }
        HostSession::instance().scene().aboutToChange(*set);
        set->members.clear();
        return true;
    }
    // A new set of the objects (the selection when none are given); a
    // renderable set is a shading group.
    int code = 0;
    // The flag takes a boolean, so its presence is not enough: -renderable false still makes a
    // plain objectSet.
    const bool renderable = call.has("renderable") && call.boolean("renderable");
    std::shared_ptr<HostNode> set =
        scene().createNode(renderable ? "shadingEngine" : "objectSet", nullptr, call.str("name"), code);
    if (!set) {
        return call.fail("the set cannot be made");
    }
    // With -empty and no objects the second branch runs over an empty list and succeeds, leaving
    // the set without members instead of copying the selection.
    if (objects.empty() && !call.has("empty")) {
        set->members = session().activeSelection;
    } else if (!addMembers(*set, objects, call)) {
        // A bad member name takes the new set away again, so a failed command leaves no partly
        // filled set in the scene. The error was already recorded by addMembers.
        scene().deleteNode(set);
        return false;
    }
    call.result = HxlValue(set->name);
    return true;
}

// Handles namespace. One action is carried out per call, tested in the order -exists, -add, -set,
// -removeNamespace; -parent merely modifies -add.
bool runNamespace(HxlCall& call)
{
    HostScene& s = scene();
    if (call.has("exists")) {
        std::string name = call.str("exists");
        // Leading colons are dropped before the lookup, so ":a" and "a" ask the same question. A
        // name made of nothing but colons means the root, which counts as existing.
        while (!name.empty() && name[0] == ':') {
            name.erase(0, 1);
        }
        call.result = HxlValue(name.empty() || s.namespaceExists(name) ? 1 : 0);
        return true;
    }
    if (call.has("add")) {
        std::string name = call.str("add");
        if (call.has("parent")) {
            std::string parent = call.str("parent");
            while (!parent.empty() && parent[0] == ':') {
                parent.erase(0, 1);
            }
            // Builds a name anchored at the root: parent ":a:b" and name "c" give ":a:b:c", while
            // parent ":" gives ":c". The command still answers with the name as the script wrote
            // it.
            name = ":" + (parent.empty() ? name : parent + ":" + name);
        }
        if (!s.addNamespace(name)) {
            return call.fail("namespace \"" + call.str("add") + "\" cannot be added");
        }
        call.result = HxlValue(call.str("add"));
        return true;
    }
    if (call.has("set")) {
        std::string name = call.str("set");
        if (name == ":" ? !s.setCurrentNamespace("") : !s.setCurrentNamespace(name)) {
            return call.fail("namespace \"" + name + "\" does not exist");
        }
        // Answers with a leading colon, ":a" for a, whereas namespaceInfo -currentNamespace gives
        // "a" and uses ":" for the root alone.
        call.result = HxlValue(":" + s.currentNamespace());
        return true;
    }
    if (call.has("removeNamespace")) {
        if (!s.removeNamespace(call.str("removeNamespace"))) {
            return call.fail("namespace \"" + call.str("removeNamespace") + "\" cannot be removed");
        }
        return true;
    }
    return call.fail("nothing to do");
}

// Handles namespaceInfo. Listings cover the direct children of the current namespace;
// -listNamespace appends the names of the live nodes in that namespace after them.
bool runNamespaceInfo(HxlCall& call)
{
    const std::string current = scene().currentNamespace();
    if (call.has("currentNamespace")) {
        call.result = HxlValue(current.empty() ? std::string(":") : current);
        return true;
    }
    if (call.has("listOnlyNamespaces") || call.has("listNamespace")) {
        std::vector<std::string> out;
        for (const std::string& ns : scene().namespaces()) {
            if (ns.empty()) {
                continue;
            }
            // Everything before the last colon is the parent. With "a" current, "a:b" is listed
            // because its parent is "a", but "a:b:c" is not, its parent being "a:b". A name
            // without a colon belongs to the root.
            size_t colon = ns.rfind(':');
            std::string parent = colon == std::string::npos ? std::string() : ns.substr(0, colon);
            if (parent == current) {
                out.push_back(ns);
            }
        }
        if (call.has("listNamespace")) {
            for (const std::shared_ptr<HostNode>& node : scene().nodes()) {
                if (node->alive && node != scene().world() && node->namespaceName() == current) {
                    out.push_back(node->name);
                }
            }
        }
        call.result = HxlValue(out);
        return true;
    }
    return call.fail("nothing to ask");
}

// Shared by createNode and shadingNode. Unknown and abstract types are turned away before the
// scene is asked for a node. Unless -skipSelect is given, the new node replaces the whole active
// selection. The result is the name read back from the node, since -name is optional.
bool createTyped(HxlCall& call, const std::string& typeName, const std::string& name, HostNode* parent)
{
    HostNodeType* type = HostTypeRegistry::instance().findType(typeName);
    if (!type || type->isAbstract()) {
        return call.fail("unknown node type \"" + typeName + "\"");
    }
    int code = 0;
    std::shared_ptr<HostNode> node = scene().createNode(typeName, parent, name, code);
    if (!node) {
        return call.fail("a " + typeName + " node cannot be made");
    }
    if (!call.has("skipSelect")) {
        // The path is worked out when read: creating a long chain of
        // nodes, each selected, stays linear.
        HostNode::SetMember member;
        member.path = HostMemberPath::taken(scene(), node);
        auto& selection = session().activeSelection;
        selection.clear();
        selection.push_back(std::move(member));
    }
    call.result = HxlValue(node->name);
    return true;
}

// Handles parent. Without -world the last object is the new parent and the ones before it are
// moved: a, b, p puts a and b under p. That is why two objects are needed, but one is enough with
// -world.
bool runParent(HxlCall& call)
{
    std::vector<std::string> objects = objectTexts(call);
    bool world = call.has("world");
    if (objects.size() < (world ? 1u : 2u)) {
        return call.fail("missing argument");
    }
    std::shared_ptr<HostNode> newParent;
    if (!world) {
        newParent = findNode(objects.back());
        if (!newParent || !newParent->isDag()) {
            return call.fail("no DAG node \"" + objects.back() + "\"");
        }
        objects.pop_back();
    }
    std::vector<std::string> out;
    for (const std::string& text : objects) {
        std::shared_ptr<HostNode> child = findNode(text);
        if (!child || !child->isDag()) {
            return call.fail("no DAG node \"" + text + "\"");
        }
        // Keeps the hierarchy free of cycles: a node may go neither under itself nor under a node
        // it is an ancestor of. The test runs just before each move, so it sees the tree as the
        // earlier moves left it.
        if (newParent && (child == newParent || scene().isAncestor(*child, *newParent))) {
            return call.fail("\"" + text + "\" cannot go under its own descendant");
        }
        // A null parent stands for the world here, which is what newParent remains when -world is
        // given.
        if (!scene().reparent(*child, newParent.get(), nullptr)) {
            return call.fail("\"" + text + "\" cannot be parented");
        }
        // The text is taken after the move, so it describes the node in its new place.
        out.push_back(nodeText(child));
    }
    call.result = HxlValue(out);
    return true;
}

// Handles delete, on the named objects or, when none are named, on the selection. Names are all
// resolved before anything is removed, so an unknown one fails the command with the scene
// unchanged.
bool runDelete(HxlCall& call)
{
    std::vector<std::shared_ptr<HostNode>> nodes;
    std::vector<std::string> objects = objectTexts(call);
    if (objects.empty()) {
        for (const HostNode::SetMember& member : session().activeSelection) {
            if (!member.path.empty()) {
                nodes.push_back(member.path.back());
            }
        }
    }
    for (const std::string& text : objects) {
        std::shared_ptr<HostNode> node = findNode(text);
        if (!node) {
            return call.fail("no object matches name: " + text);
        }
        nodes.push_back(node);
    }
    if (call.has("channels")) {
        // The animation curves that drive the objects.
        std::vector<std::shared_ptr<HostNode>> curves;
        // The curves are gathered before any deletion, so the connection list is not walked while
        // nodes are going away. A curve feeding several inputs is collected more than once.
        for (const HostScene::Connection& c : scene().connections()) {
            for (const auto& node : nodes) {
                if (c.destination.node() == node && c.source.node()->type->isA("animCurve")) {
                    curves.push_back(c.source.node());
                }
            }
        }
        nodes = curves;
    }
    for (const auto& node : nodes) {
        // A node may be in the list twice, or may already have gone with a node deleted earlier in
        // the loop. The shared pointers keep the object readable, so alive can still be asked.
        if (node->alive) {
            scene().deleteNode(node);
        }
    }
    auto& selection = session().activeSelection;
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [](const HostNode::SetMember& m) {
                                       // The whole path is checked, not just its last node, so a
                                       // member reached through a deleted ancestor leaves the
                                       // selection too.
                                       return std::any_of(m.path.begin(), m.path.end(),
                                                          [](const auto& n) { return !n->alive; });
                                   }),
                    selection.end());
    return true;
}

} // namespace

// Registers the commands on the interpreter's registry. A flag is spelled as its long name, a bar
// and its short name, followed by a colon and an argument type when it takes a value; handlers ask
// for flags by the long name, so the two must stay in step.
void registerHxlNodeCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();

    commands.add("select",
                 "replace|r add|add toggle|tgl deselect|d clear|cl noExpand|ne hierarchy|hi all|all "
                 "allDagObjects|ado visible|vis",
                 kCreate, runSelect);
    commands.add("ls",
                 "type|typ:s* exactType|et:s* selection|sl long|l dag|dag transforms|tr shapes|s showType|st "
                 "allPaths|ap objectsOnly|o flatten|fl",
                 kCreate, runLs);
    // Registered for all modes because runSets has a query form; the other commands added with a
    // mode here are create-only.
    commands.add("sets",
                 "addElement|add:s name|n:s empty|em forceElement|fe:s include|in:s remove|rm:s isMember|im:s "
                 "clear|cl:s renderable|r:b noSurfaceShader|nss:b text|t:s",
                 kAllModes, runSets);
    commands
        .add("namespace",
             "set|set:s add|add:s exists|ex:s removeNamespace|rm:s parent|p:s force|f:b "
             "deleteNamespaceContent|dnc",
             kCreate, runNamespace)
        .maxObjects = 0;
    commands
        .add("namespaceInfo", "listOnlyNamespaces|lon listNamespace|ls currentNamespace|cur recurse|r", kCreate,
             runNamespaceInfo)
        .maxObjects = 0;

    HxlCommandSpec& createNode =
        commands.add("createNode", "name|n:s parent|p:s skipSelect|ss shared|s", kCreate, [](HxlCall& call) {
            HostNode* parent = nullptr;
            if (call.has("parent")) {
                std::shared_ptr<HostNode> p = findNode(call.str("parent"));
                if (!p || !p->isDag()) {
                    return call.fail("no DAG node \"" + call.str("parent") + "\"");
                }
                // p is released at the end of this block, so the raw pointer counts on the scene
                // keeping the node until it has been used.
                parent = p.get();
            }
            return createTyped(call, call.object(), call.str("name"), parent);
        });
    // Exactly one object is required, the type name, so the handler can read call.object() without
    // checking.
    createNode.minObjects = 1;
    createNode.maxObjects = 1;

    HxlCommandSpec& shadingNode = commands.add(
        "shadingNode",
        "asShader|as asUtility|au asTexture|at asLight|al asPostProcess|app asRendering|ar name|n:s shared|s "
        "skipSelect|ss",
        kCreate, [](HxlCall& call) {
            // The role flags are counted, not told apart: the role does not affect which node is
            // made, but none or two of them is an error.
            int roles = 0;
            for (const char* role : {"asShader", "asUtility", "asTexture", "asLight", "asPostProcess", "asRendering"}) {
                roles += call.has(role) ? 1 : 0;
            }
            if (roles != 1) {
                return call.fail("give exactly one of -asShader, -asUtility, -asTexture...");
            }
            return createTyped(call, call.object(), call.str("name"), nullptr);
        });
    shadingNode.minObjects = 1;
    shadingNode.maxObjects = 1;

    commands.add("parent", "world|w relative|r absolute|a shape|s addObject|add noConnections|nc", kCreate, runParent);
    commands.add("delete",
                 "channels|c unitlessAnimationCurves|uac:b hierarchy|hi:s controlPoints|cp:b shape|s:b "
                 "constraints|cn:b expressions|e:b inputConnectionsAndNodes|icn:b",
                 kCreate, runDelete);

    HxlCommandSpec objExists;
    objExists.name = "objExists";
    objExists.rawArgs = true;
    objExists.minObjects = 1;
    objExists.maxObjects = 1;
    objExists.run = [](HxlCall& call) {
        std::string text = call.object();
        HostPlugAddress plug;
        // A dot makes the text a plug address, otherwise it is a node name. Something that is not
        // found gives 0 rather than an error, so scripts can use this as a test.
        bool found = text.find('.') == std::string::npos ? findNode(text) != nullptr : findPlug(text, plug);
        call.result = HxlValue(found ? 1 : 0);
        return true;
    };
    commands.add(objExists);

    HxlCommandSpec longNameOf;
    longNameOf.name = "longNameOf";
    longNameOf.rawArgs = true;
    longNameOf.minObjects = 1;
    longNameOf.maxObjects = 1;
    longNameOf.run = [](HxlCall& call) {
        std::string text = call.object();
        // Without a dot, find gives npos and substr keeps the whole text. For "a.b" the node "a"
        // is looked up and ".b" is put back after its full path; the part after the dot is not
        // itself checked.
        std::shared_ptr<HostNode> node = findNode(text.substr(0, text.find('.')));
        if (!node) {
            return call.fail("no object matches name: " + text);
        }
        size_t dot = text.find('.');
        call.result = HxlValue(nodeText(node, true) + (dot == std::string::npos ? std::string() : text.substr(dot)));
        return true;
    };
    commands.add(longNameOf);
}

} // namespace hoxa
