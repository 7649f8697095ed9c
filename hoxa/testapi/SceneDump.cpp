/*
 * Turns the live scene into a line-based text and builds a scene back from such a text. Writer
 * first numbers the nodes so that parents come before their children, then writes the header,
 * session settings and node blocks, followed by child order, connections, selection and camera,
 * naming nodes by number. Reader takes the text line by line, makes the nodes, applies detail
 * lines to the node begun last, and settles child order once the whole text is in. Both work on
 * the scene of the one HostSession, so reading replaces what is live, and a failed read ends with
 * a reset scene.
 */
#include "testapi/SceneDump.h"

#include "api/HString.h"
#include "host/HostAttribute.h"
#include "host/HostAttributeSpec.h"
#include "host/HostComponent.h"
#include "host/HostMesh.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "host/HostTypeRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace hoxa {

namespace {

std::string num(double v)
{
    return HString::formatDouble(v);
}

// An instance serves for one run(): order() appends to mOrder without clearing it, so a second run
// on the same object would list the nodes twice.
class Writer
{
public:
    // Only a reference to the stream is kept, so the stream has to outlive the Writer.
    explicit Writer(std::ostream& out) : mScene(HostSession::instance().scene()), mOut(out) {}

    void run()
    {
        HostSession& s = HostSession::instance();
        // Has to come first: known() and id() look nodes up in mIds, which is filled here.
        order();
        // Reader refuses any other word before this line, and any version but 1.
        mOut << "hoxa-scene 1\n";
        mOut << "units " << s.linearUnit << " " << s.angleUnit << " " << s.timeUnit << " " << (s.yAxisUp ? "y" : "z")
             << "\n";
        mOut << "time " << num(s.currentTime) << " " << num(s.minTime) << " " << num(s.maxTime) << " "
             << num(s.animationStart) << " " << num(s.animationEnd) << "\n";
        for (const auto& ns : mScene.namespaces()) {
            mOut << "namespace " << quoteText(ns) << "\n";
        }
        if (!mScene.currentNamespace().empty()) {
            mOut << "current-namespace " << quoteText(mScene.currentNamespace()) << "\n";
        }
        for (HostNode* n : mOrder) {
            writeNode(*n);
        }
        // The world has number 0 and is put in front here, so the order of the top-level nodes is
        // written too.
        std::vector<HostNode*> parents{mScene.world().get()};
        parents.insert(parents.end(), mOrder.begin(), mOrder.end());
        for (HostNode* p : parents) {
            if (p->children.empty()) {
                continue;
            }
            // The parents lines alone would give siblings in the order their nodes were written.
            // With children #3 and #2 in that order, reading the nodes attaches #2 and then #3;
            // the line "children #1 #3 #2" puts #3 first again.
            mOut << "children " << id(p);
            for (HostNode* c : p->children) {
                if (known(c)) {
                    mOut << " " << id(c);
                }
            }
            mOut << "\n";
        }
        // Connections follow all the node blocks, since reading one looks up the nodes and plugs
        // at both ends.
        for (const auto& c : mScene.connections()) {
            if (!known(c.source.node().get()) || !known(c.destination.node().get())) {
                continue;
            }
            mOut << "connect " << id(c.source.node().get()) << " " << quoteText(c.source.key()) << " "
                 << id(c.destination.node().get()) << " " << quoteText(c.destination.key()) << "\n";
        }
        for (const auto& item : s.activeSelection) {
            if (held(item)) {
                mOut << "select " << itemText(item) << "\n";
            }
        }
        // The camera's path is written whole or not at all, as a path with one node left out would
        // name something else. all_of is true for an empty list, hence the separate test for empty
        // below.
        const bool cameraHeld = std::all_of(s.activeCamera.begin(), s.activeCamera.end(),
                                            [&](const std::shared_ptr<HostNode>& n) { return known(n.get()); });
        if (!s.activeCamera.empty() && cameraHeld) {
            mOut << "camera";
            for (const auto& n : s.activeCamera) {
                mOut << " " << id(n.get());
            }
            mOut << "\n";
        }
    }

private:
    // Creation order, moving each DAG node after all of its parents.
    void order()
    {
        // Works in passes over the nodes that still wait for a parent. If child C was created
        // before its parent P, the first pass puts C off and numbers P as 1, and the second
        // numbers C as 2.
        std::vector<HostNode*> pending;
        for (const auto& n : mScene.nodes()) {
            pending.push_back(n.get());
        }
        // Without this entry, nodes directly under the world would wait for a parent that never
        // gets a number. Reader enters the world under 0 as well.
        mIds[mScene.world().get()] = 0;
        while (!pending.empty()) {
            std::vector<HostNode*> later;
            for (HostNode* n : pending) {
                // A node without parents is ready at once. Parents numbered earlier in the same
                // pass count too, so nodes created parent first need a single pass.
                bool ready =
                    std::all_of(n->parents.begin(), n->parents.end(), [&](HostNode* p) { return mIds.count(p) > 0; });
                if (ready) {
                    // The size is taken before the node is added, so numbers run 1, 2, 3 in the
                    // order of mOrder.
                    mIds[n] = static_cast<int>(mOrder.size()) + 1;
                    mOrder.push_back(n);
                } else {
                    later.push_back(n);
                }
            }
            // A pass that numbers nothing would otherwise repeat forever. Nodes left over get no
            // number, so known() is false for them.
            if (later.size() == pending.size()) {
                break; // a cycle cannot arise through the scene's checks
            }
            pending.swap(later);
        }
    }

    // Only nodes the text holds are named: a selection, a set member, a
    // connection or the view's camera that names any other (a node deleted
    // while something still held it) is left out of the text.
    bool known(const HostNode* n) const { return n != nullptr && mIds.count(n) != 0; }

    // A plug, when there is one, decides alone and the path is not looked at. An empty path has to
    // be turned down explicitly, because all_of would accept it and Reader refuses an item without
    // nodes.
    bool held(const HostNode::SetMember& item) const
    {
        if (!item.plug.isNull()) {
            return known(item.plug.node().get());
        }
        return !item.path.empty() &&
               std::all_of(item.path.begin(), item.path.end(),
                           [&](const std::shared_ptr<HostNode>& n) { return known(n.get()); });
    }

    // at() throws for a node without a number, so callers test with known() or held() first, or
    // pass nodes that order() has placed.
    std::string id(const HostNode* n) const { return "#" + std::to_string(mIds.at(n)); }

    // Gives the form that Reader::item() takes apart: "plug", node and key, or "path" and its
    // nodes, with an optional "comp" part at the end. The elements {5, 0} and {7, 0} come out as "
    // 5:0 7:0". Expects an item that held() accepted.
    std::string itemText(const HostNode::SetMember& item) const
    {
        std::string out;
        if (!item.plug.isNull()) {
            return "plug " + id(item.plug.node().get()) + " " + quoteText(item.plug.key());
        }
        out = "path";
        for (const auto& n : item.path) {
            out += " " + id(n.get());
        }
        if (auto c = std::dynamic_pointer_cast<HostComponent>(item.component)) {
            out += " comp " + std::to_string(c->code) + " " + (c->complete ? "1" : "0") + " " +
                   std::to_string(c->completeCount);
            for (const auto& e : c->elements) {
                out += " " + std::to_string(e[0]) + ":" + std::to_string(e[1]);
            }
        }
        return out;
    }

    // The node line has to come first, as Reader applies the lines after it to that node. The attr
    // lines come before values, elements and locks, whose keys may name a dynamic attribute. The
    // indent is for the eye; tokenize() skips it.
    void writeNode(const HostNode& n)
    {
        mOut << "node " << id(&n) << " " << n.type->name() << " " << quoteText(n.name) << "\n";
        if (!n.parents.empty()) {
            mOut << "  parents";
            for (HostNode* p : n.parents) {
                mOut << " " << id(p);
            }
            mOut << "\n";
        }
        if (n.underworld) {
            mOut << "  underworld\n";
        }
        for (const auto& a : n.dynamicAttributes) {
            mOut << "  attr " << quoteText(HostAttributeSpec::write(*a)) << "\n";
        }
        // The value is written unquoted and takes the rest of the line; Reader cuts it out of the
        // raw line by the position where the key ends.
        for (const auto& v : n.values) {
            mOut << "  value " << quoteText(v.first) << " ";
            v.second.writeText(mOut);
            mOut << "\n";
        }
        for (const auto& e : n.elements) {
            mOut << "  elements " << quoteText(e.first);
            for (int i : e.second) {
                mOut << " " << i;
            }
            mOut << "\n";
        }
        for (const auto& l : n.lockedPlugs) {
            mOut << "  lock " << quoteText(l) << "\n";
        }
        for (const auto& k : n.keyableOverrides) {
            mOut << "  keyable " << quoteText(k.first) << " " << (k.second ? 1 : 0) << "\n";
        }
        if (n.locked) {
            mOut << "  locked\n";
        }
        if (n.setRestriction) {
            mOut << "  restriction " << n.setRestriction << "\n";
        }
        for (const auto& m : n.members) {
            if (held(m)) {
                mOut << "  member " << itemText(m) << "\n";
            }
        }
    }

    HostScene& mScene;
    std::ostream& mOut;
    // Nodes in writing order, parents before children.
    std::vector<HostNode*> mOrder;
    // Numbers by node; being in here is also what makes a node known().
    std::unordered_map<const HostNode*, int> mIds;
};

// The text has its quotes and escapes already resolved, so its length does not tell how much of
// the line it took; that is why the end position is kept.
struct Token
{
    std::string text;
    size_t end; // position after the token in the line
};

// Splits at spaces only. A token that starts with a quote may hold spaces or be empty; a quote
// further inside a bare token is an ordinary character. The line: value "a b" 3 gives the tokens
// value, a b and 3.
std::vector<Token> tokenize(const std::string& line)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string t;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    // Letters other than n, t and r stand for themselves after a backslash, which
                    // covers the escaped quote and the escaped backslash.
                    t += e == 'n' ? '\n' : (e == 't' ? '\t' : (e == 'r' ? '\r' : e));
                } else {
                    t += c;
                }
            }
            // Reached when the line ends inside a quoted text. A line break within a text has to
            // be written as an escape, since the lines are split before this runs.
            if (!closed) {
                throw std::runtime_error("unterminated text");
            }
        } else {
            while (i < line.size() && line[i] != ' ') {
                t += line[i++];
            }
        }
        // Here i stands just past the closing quote, or at the space or line end after a bare
        // token.
        tokens.push_back({t, i});
    }
    return tokens;
}

// Keeps the nodes read so far by number and the node whose detail lines are coming in. Errors are
// thrown from any depth and turned into a message by SceneDump::read().
class Reader
{
public:
    Reader() : mSession(HostSession::instance()), mScene(mSession.scene()) {}

    void run(const std::string& text)
    {
        // The reset comes before the world is looked up, so that number 0 means the world of the
        // scene being filled.
        mSession.resetScene();
        mNodes[0] = mScene.world();
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            // Blank and comment lines count too, so the number in an error matches the text as an
            // editor shows it.
            mLine = number;
            // Only a # in the first column makes a comment. Node references such as #3 stand after
            // the line's first word and are not affected.
            if (line.empty() || line[0] == '#') {
                continue;
            }
            auto tokens = tokenize(line);
            if (tokens.empty()) {
                continue;
            }
            handle(line, tokens);
        }
        // A line that could not be held (memory ran out in getline) ends
        // the stream as if the text ended there: not a whole scene.
        if (in.bad()) {
            throw std::bad_alloc();
        }
        // Catches a text that is empty or holds nothing but blank and comment lines; with other
        // content, handle() has already failed.
        if (!mSawHeader) {
            fail("missing header");
        }
        // Has to wait for the last line, as each parents line may still add to some node's
        // children.
        finishChildren();
    }

    // Still valid after run() has thrown; zero if no line was read.
    int line() const { return mLine; }

private:
    [[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

    // The count includes the word that starts the line, so a units line with four fields needs 5.
    // Fields beyond the count are not an error here.
    void need(const std::vector<Token>& t, size_t count)
    {
        if (t.size() < count) {
            fail("missing fields");
        }
    }

    double number(const std::string& s)
    {
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // The whole text has to be used up: in "12x" the end stops at x and the line fails. Empty
        // text leaves the end at the terminator as well, so it needs its own test.
        if (s.empty() || *end != '\0') {
            fail("bad number " + s);
        }
        return v;
    }

    int integer(const std::string& s)
    {
        double v = number(s);
        // The bound is checked before the cast because converting a double that does not fit an
        // int is undefined. One billion is below the 32-bit limit of about 2.147 billion. A
        // fraction is cut off, so 7.9 gives 7.
        if (v < -1e9 || v > 1e9) {
            fail("number out of range");
        }
        return static_cast<int>(v);
    }

    // Turns "#12" into the node entered under 12. A number that no earlier node line has given
    // fails.
    std::shared_ptr<HostNode> node(const std::string& ref)
    {
        if (ref.size() < 2 || ref[0] != '#') {
            fail("bad node reference " + ref);
        }
        auto it = mNodes.find(integer(ref.substr(1)));
        if (it == mNodes.end()) {
            fail("unknown node " + ref);
        }
        return it->second;
    }

    // Keys are resolved against the node, so a key it cannot resolve stops the read instead of
    // being stored unused.
    HostPlugAddress plug(const std::shared_ptr<HostNode>& n, const std::string& key)
    {
        HostPlugAddress a;
        if (!HostPlugAddress::parse(n, key, a)) {
            fail("unknown plug " + key);
        }
        return a;
    }

    // The argument from is the index of the word "plug" or "path", which is 1 for both select and
    // member lines.
    HostNode::SetMember item(const std::vector<Token>& t, size_t from)
    {
        HostNode::SetMember m;
        need(t, from + 2);
        if (t[from].text == "plug") {
            need(t, from + 3);
            auto n = node(t[from + 1].text);
            // A plug item gets its node as path too, although the text names the node once.
            m.path = {n};
            m.plug = plug(n, t[from + 2].text);
            return m;
        }
        if (t[from].text != "path") {
            fail("bad item");
        }
        size_t i = from + 1;
        while (i < t.size() && t[i].text != "comp") {
            m.path.push_back(node(t[i].text));
            ++i;
        }
        if (i < t.size()) {
            // The word comp needs a code, a complete flag and a count after it; the elements that
            // follow may be absent.
            need(t, i + 4);
            auto c = std::make_shared<HostComponent>(integer(t[i + 1].text));
            c->complete = t[i + 2].text == "1";
            c->completeCount = integer(t[i + 3].text);
            for (size_t k = i + 4; k < t.size(); ++k) {
                size_t colon = t[k].text.find(':');
                if (colon == std::string::npos) {
                    fail("bad component element");
                }
                // "5:0" is split at the colon into the pair 5 and 0.
                c->elements.push_back({integer(t[k].text.substr(0, colon)), integer(t[k].text.substr(colon + 1))});
            }
            m.component = c;
        }
        // Needed because a path followed at once by comp has enough fields to pass need() above
        // and still names no node.
        if (m.path.empty()) {
            fail("empty item");
        }
        return m;
    }

    // Takes the raw line beside its tokens because a value is parsed from the line itself. The
    // header is tested ahead of the other words, so nothing in the scene is set by a text that
    // lacks it.
    void handle(const std::string& line, const std::vector<Token>& t)
    {
        const std::string& word = t[0].text;
        if (word == "hoxa-scene") {
            need(t, 2);
            if (t[1].text != "1") {
                fail("unknown version");
            }
            mSawHeader = true;
        } else if (!mSawHeader) {
            fail("missing header");
        } else if (word == "units") {
            need(t, 5);
            mSession.linearUnit = integer(t[1].text);
            mSession.angleUnit = integer(t[2].text);
            mSession.timeUnit = integer(t[3].text);
            mSession.yAxisUp = t[4].text == "y";
        } else if (word == "time") {
            need(t, 6);
            mSession.currentTime = number(t[1].text);
            mSession.minTime = number(t[2].text);
            mSession.maxTime = number(t[3].text);
            mSession.animationStart = number(t[4].text);
            mSession.animationEnd = number(t[5].text);
        } else if (word == "namespace") {
            need(t, 2);
            // Names in the text are counted from the root namespace, so the leading colon is added
            // here: "a" is added as ":a".
            if (!mScene.addNamespace(":" + t[1].text)) {
                fail("bad namespace");
            }
        } else if (word == "current-namespace") {
            need(t, 2);
            if (!mScene.setCurrentNamespace(":" + t[1].text)) {
                fail("unknown namespace");
            }
        } else if (word == "node") {
            need(t, 4);
            startNode(t);
        } else if (word == "parents") {
            current();
            addParents(t);
        } else if (word == "underworld") {
            current()->underworld = true;
        } else if (word == "attr") {
            need(t, 2);
            std::string error;
            auto attrs = HostAttributeSpec::parse(t[1].text, &error);
            // One line describes one attribute; a spec that gives none or several is refused.
            if (attrs.size() != 1) {
                fail("bad attribute spec: " + error);
            }
            attrs[0]->dynamic = true;
            if (attrs[0]->attributeClass != 3) {
                attrs[0]->attributeClass = 2;
            }
            current()->dynamicAttributes.push_back(attrs[0]);
        } else if (word == "value") {
            need(t, 3);
            auto n = current();
            HostPlugAddress a = plug(n, t[1].text);
            HostValue v;
            // The +1 skips the space after the key. In the line: value "a" 1 2 the key ends at
            // position 9, and the value text starts at 10 as 1 2. need() has made sure that a
            // token follows the key, so the cut stays within the line.
            if (!HostValue::fromText(line.substr(t[1].end + 1), v)) {
                fail("bad value");
            }
            n->values[a.key()] = v;
        } else if (word == "elements") {
            need(t, 2);
            auto n = current();
            HostPlugAddress a = plug(n, t[1].text);
            // The entry is made even when no indices follow, so an array listed without elements
            // comes back as an empty set.
            auto& set = n->elements[a.arrayKey()];
            for (size_t i = 2; i < t.size(); ++i) {
                set.insert(integer(t[i].text));
            }
        } else if (word == "lock") {
            need(t, 2);
            auto n = current();
            n->lockedPlugs.insert(plug(n, t[1].text).key());
        } else if (word == "keyable") {
            need(t, 3);
            auto n = current();
            n->keyableOverrides[plug(n, t[1].text).key()] = t[2].text == "1";
        } else if (word == "locked") {
            current()->locked = true;
        } else if (word == "restriction") {
            need(t, 2);
            current()->setRestriction = integer(t[1].text);
        } else if (word == "member") {
            current()->members.add(item(t, 1));
            mScene.watchMembers(*current());
        } else if (word == "children") {
            need(t, 2);
            auto p = node(t[1].text);
            std::vector<HostNode*> order;
            for (size_t i = 2; i < t.size(); ++i) {
                order.push_back(node(t[i].text).get());
            }
            // Only noted here and applied in finishChildren(), which checks it against the parents
            // lines.
            mChildren.emplace_back(p, order);
        } else if (word == "connect") {
            need(t, 5);
            auto s = node(t[1].text);
            auto d = node(t[3].text);
            HostScene::Connection c{plug(s, t[2].text), plug(d, t[4].text)};
            mScene.restoreConnection(c);
        } else if (word == "select") {
            mSession.activeSelection.push_back(item(t, 1));
        } else if (word == "camera") {
            for (size_t i = 1; i < t.size(); ++i) {
                mSession.activeCamera.push_back(node(t[i].text));
            }
        } else {
            fail("unknown line " + word);
        }
    }

    // Fails when a detail line comes before the first node line.
    std::shared_ptr<HostNode> current()
    {
        if (!mCurrent) {
            fail("no node");
        }
        return mCurrent;
    }

    void startNode(const std::vector<Token>& t)
    {
        HostNodeType* type = HostTypeRegistry::instance().findType(t[2].text);
        // The world is refused because it is already there under number 0; a second one must not
        // come from the text.
        if (!type || type->isAbstract() || t[2].text == "world") {
            fail("unknown node type " + t[2].text);
        }
        if (t[1].text.size() < 2 || t[1].text[0] != '#') {
            fail("bad node id");
        }
        int id = integer(t[1].text.substr(1));
        // Numbers may have gaps but must be positive and new. A repeated one would make later
        // references mean a different node than earlier ones.
        if (id <= 0 || mNodes.count(id)) {
            fail("bad node id");
        }
        // Nodes are made directly so that names come back exactly.
        int code = 0;
        std::shared_ptr<HostNode> n;
        if (type->isDag()) {
            // Parents are set by the "parents" line; start under the world.
            n = mScene.createNode("transform", nullptr, "", code);
            if (!n) {
                fail("cannot create node");
            }
            // The node was created as a transform whatever its DAG type, and takes its real type
            // here, before its detail lines are read.
            n->type = type;
        } else {
            n = mScene.createNode(t[2].text, nullptr, "", code);
            if (!n) {
                fail("cannot create node");
            }
        }
        mScene.setName(*n, t[3].text);
        mNodes[id] = n;
        mCurrent = n;
    }

    void addParents(const std::vector<Token>& t)
    {
        auto n = current();
        if (!n->isDag()) {
            fail("parents of a DG node");
        }
        mScene.settlePendingPaths();
        hoxa::HostScene::noteDagChanged();
        // The node was attached under the world when it was made. Left there, it would be an extra
        // child of the world and finishChildren() would find a mismatch.
        for (HostNode* p : n->parents) {
            auto& kids = p->children;
            kids.erase(std::remove(kids.begin(), kids.end(), n.get()), kids.end());
        }
        n->parents.clear();
        for (size_t i = 1; i < t.size(); ++i) {
            auto p = node(t[i].text);
            // Testing for the node itself is enough to keep cycles out: the current node is the
            // newest one, so no node read earlier can lie below it.
            if (p == n || !p->isDag()) {
                fail("bad parent");
            }
            n->parents.push_back(p.get());
            p->children.push_back(n.get());
        }
        // A parents line without references ends here. A top-level node names the world as #0.
        if (n->parents.empty()) {
            fail("no parent");
        }
    }

    // Compares sorted copies, so the order may differ but the nodes, duplicates included, may not.
    // A list of #3 and #2 matches children attached as #2 and #3, and its order then replaces
    // theirs. A parent without a children line keeps the order of attachment and is not checked.
    void finishChildren()
    {
        for (auto& entry : mChildren) {
            auto sorted = entry.second;
            std::vector<HostNode*> have(entry.first->children.begin(), entry.first->children.end());
            std::sort(sorted.begin(), sorted.end());
            std::sort(have.begin(), have.end());
            if (sorted != have) {
                fail("children do not match parents");
            }
            entry.first->children = entry.second;
        }
    }

    HostSession& mSession;
    HostScene& mScene;
    // Nodes by their number in the text, with the world under 0.
    std::map<int, std::shared_ptr<HostNode>> mNodes;
    // The node of the latest node line; null until there is one.
    std::shared_ptr<HostNode> mCurrent;
    // Child lists in the order the text gives them, held back until the end of the text.
    std::vector<std::pair<std::shared_ptr<HostNode>, std::vector<HostNode*>>> mChildren;
    bool mSawHeader = false;
    int mLine = 0;
};

} // namespace

// Builds the whole text in memory; the overload below writes to the stream as it goes.
std::string SceneDump::write()
{
    std::ostringstream out;
    write(out);
    return out.str();
}

void SceneDump::write(std::ostream& out)
{
    // Meshes and curves kept where they live are written to their plugs
    // first.
    HostSession::instance().scene().settleLiveValues();
    Writer(out).run();
}

// The scene that was live is gone whether this succeeds or not: on failure it returns false and
// leaves a reset scene, not the earlier one. The error may be null when the reason is not wanted.
bool SceneDump::read(const std::string& text, std::string* error)
{
    // Declared outside the try block because the handler asks it for the line number.
    Reader reader;
    try {
        reader.run(text);
        return true;
    } catch (const std::exception& e) {
        // Running out of memory is said as such, not by the exception's
        // name. The half-read scene goes first: that frees memory for the
        // reason.
        const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        HostSession::instance().resetScene();
        if (error) {
            *error = "line " + std::to_string(reader.line()) + ": " + (memory ? "out of memory" : e.what());
        }
        return false;
    }
}

} // namespace hoxa
