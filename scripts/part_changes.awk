# Sums up the host's comparison of a scene read back from a file with the
# scene it was written from (hoxa --compare: the original is the "first"
# scene, the one read back the "second"), part by part, in what a user can
# check in the scene: nodes, meshes, materials, curves and keys.
#
#   awk -v unheld="animation cameras" -v present="meshes" -f part_changes.awk compare.log
#
# unheld names the parts that the file's format has no place for, present
# the parts that the scene read back holds (it has at least one of their
# things): a part in both is compared all the same, since the reader made
# something of what the file held (a material of a DXF layer's colour).
# Prints three lines, each a label, a tab and a list (empty when none):
#
#   kept       the parts of the original that read back the same
#   unheld     the parts of the original that the format does not hold
#   changed    the other parts, each with what differs: "transforms (4
#              nodes changed), animation (22 curves added, 5 curves
#              changed; 1283 keys added)"
#
# A fact of the comparison begins with what it is about (a node's path, a
# shape's, a material's name, a curve's plug), which is what is counted.
# A node or a material is in a scene when its type is (its type is a fact
# of it); a thing only in the original is missing, one only in the scene
# read back added, one in both changed, and one in one scene only whose
# name a thing of another path in the other bears has moved (it counts as
# changed, and as moved in the hierarchy). A thing in one scene only and one
# of the same kind in the other only are one thing renamed when one name is
# the other cut short or with a prefix or suffix added (a format's limit on
# names, its dummy prefix), or, for materials and textures, which formats
# name as they please, when they are the only such pair of the part. Keys
# are told apart by curve and time: a key at the same time with another
# value is changed.

# "3 nodes", "1 node", "2 meshes".
function units(count, unit)
{
    if (count == 1)
        return count " " unit
    return count " " unit (unit ~ /(sh|s)$/ ? "es" : "s")
}

# Adds a piece to a list of pieces separated by sep.
function join(list, piece, sep)
{
    if (piece == "")
        return list
    return list == "" ? piece : list sep piece
}

# Sides as bits: 1 the original, 2 the scene read back, 3 both.
function or_side(value, side)
{
    return value == 3 || value == side ? value : (value == "" ? side : 3)
}

# "2 meshes added, 1 mesh changed" from counts of things only in the scene
# read back (added), only in the original (missing), in both (changed) and
# in each under another name (renamed).
function kinds(added, missing, changed, renamed, unit,    text)
{
    text = ""
    if (added > 0)
        text = join(text, units(added, unit) " added", ", ")
    if (missing > 0)
        text = join(text, units(missing, unit) " missing", ", ")
    if (changed > 0)
        text = join(text, units(changed, unit) " changed", ", ")
    if (renamed > 0)
        text = join(text, units(renamed, unit) " renamed", ", ")
    return text
}

# Whether a DAG path names a shape ("|a|b|<mesh>"), not a transform or joint.
function is_shape(path)
{
    return path ~ /\|<[^|]*$/
}

# The name that a thing keeps when it moves: the last name of its path
# ("|a|b" is "b", "|a|b|<mesh>" is "b|<mesh>", "|a|b.rotate" is
# "b.rotate"); a name that is no path is its own.
function name_of(path,    parts_, count)
{
    count = split(path, parts_, "|")
    if (count < 2)
        return path
    if (is_shape(path) && count > 2)
        return parts_[count - 1] "|" parts_[count]
    return parts_[count]
}

# What kind of thing a subject is within its part: a shape's kind
# ("<mesh>"), a curve's attribute ("rotate.rotateY"), else the part.
function kind_of(part, subject,    name)
{
    if (is_shape(subject)) {
        name = subject
        sub(/.*\|/, "", name)
        return name
    }
    if (part == "animation") {
        name = name_of(subject)
        sub(/^[^.]*\./, "", name)
        return name
    }
    return part
}

# The name a subject's owner goes by: a shape's or a curve's node name, else
# the thing's name.
function stem_of(part, subject,    name)
{
    name = name_of(subject)
    if (is_shape(subject))
        sub(/\|.*$/, "", name)
    else if (part == "animation")
        sub(/\..*$/, "", name)
    return name
}

# Whether two names are one name that a format cut short or gave a prefix
# or a suffix ("tentacl" of "tentacle", "___DUMMY_joint1" of "joint1").
function related(a, b,    short, long)
{
    if (a == b)
        return 1
    short = length(a) < length(b) ? a : b
    long = length(a) < length(b) ? b : a
    if (length(short) < 3)
        return 0
    return index(long, short) == 1 || substr(long, length(long) - length(short) + 1) == short
}

BEGIN {
    n = split(unheld, list, " ")
    for (i = 1; i <= n; ++i)
        notHeld[list[i]] = 1
    n = split(present, list, " ")
    for (i = 1; i <= n; ++i)
        delete notHeld[list[i]]
    # What a fact of each part is about.
    unit["hierarchy"] = "node"
    unit["transforms"] = "node"
    unit["pivots"] = "node"
    unit["meshes"] = "mesh"
    unit["nurbs"] = "shape"
    unit["materials"] = "material"
    unit["textures"] = "texture"
    unit["skins"] = "skin"
    unit["clusters"] = "cluster"
    unit["bindPoses"] = "bind pose member"
    unit["animation"] = "curve"
    unit["cameras"] = "camera"
    unit["lights"] = "light"
    unit["blendShapes"] = "blend shape"
    unit["time"] = "setting"
    unit["userAttributes"] = "attribute"
    unit["constraints"] = "constraint"
    unit["ikHandles"] = "IK handle"
}

# "  transforms: kept", "  meshes: 36 differences", "  nurbs: not in the scene"
/^  [a-zA-Z]+: / {
    part = substr($1, 1, length($1) - 1)
    if ($2 == "kept" || $3 == "differences") {
        order[++parts] = part
        state[part] = $2 == "kept" ? "kept" : "changed"
    }
    next
}

# "    animation: only in first: |a.rotate.rotateY key 0.0416667 0"
/^    [a-zA-Z]+: only in (first|second): / {
    part = substr($1, 1, length($1) - 1)
    side = $4 == "first:" ? 1 : 2
    subject = $5
    if (part == "materials" && $6 == "drives") {
        # "texture.outColor drives material.color": about the material.
        subject = $7
        sub(/\.[^.]*$/, "", subject)
    } else if (part == "bindPoses" && $5 == "member") {
        subject = $6
    } else if (part == "userAttributes") {
        subject = $5 " " $6
    }
    if (!((part, subject) in seen))
        subjects[part] = subjects[part] SUBSEP subject
    seen[part, subject] = or_side(seen[part, subject], side)
    # "PATH TYPE": the node is in that scene; "NAME TYPE" of a material.
    if (part == "hierarchy" && NF == 6)
        exists[subject] = or_side(exists[subject], side)
    else if (part == "hierarchy" && $6 == "children")
        children[subject] = 1
    else if (part == "materials" && NF == 6)
        exists[subject] = or_side(exists[subject], side)
    if (part == "animation" && $6 == "key" && NF >= 8)
        key[subject, $7] = or_side(key[subject, $7], side)
    next
}

# Whether a thing of the comparison is in the original only (1), in the
# scene read back only (2), or in both (3). A node or a material is in a
# scene when its type is; one whose type is no difference is in both.
# Anything else is told by its facts: a curve's count of keys, a texture's
# one fact, are facts of it in each scene that holds it.
function where(part, subject)
{
    if (subject in exists)
        return exists[subject]
    if ((subject ~ /^\|/ && part != "animation") || part == "materials")
        return 3
    return seen[part, subject]
}

END {
    kept = ""
    unheldList = ""
    changed = ""
    for (i = 1; i <= parts; ++i) {
        part = order[i]
        # A part that the format has no place for is not held, even where
        # the scene read back happens to agree (an empty scene's time
        # settings may be the original's).
        if (part in notHeld) {
            unheldList = join(unheldList, part, " ")
            continue
        }
        if (state[part] == "kept") {
            kept = join(kept, part, " ")
            continue
        }
        added = missing = both = moved = renamed = 0
        # The things in one scene only: side 1 missing, side 2 added.
        split("", ways)
        split("", only)
        split("", count)
        split("", used)
        n = split(substr(subjects[part], 2), ways, SUBSEP)
        for (j = 1; j <= n; ++j) {
            subject = ways[j]
            # The hierarchy counts transforms and joints; each kind of
            # shape is counted in its own part.
            if (part == "hierarchy" && is_shape(subject))
                continue
            side = where(part, subject)
            if (side == 3) {
                if (part != "hierarchy")
                    ++both
                continue
            }
            only[side, ++count[side]] = subject
        }
        # A thing in one scene only whose name the other scene gives a
        # thing of another path has moved (a format without a hierarchy
        # puts its nodes elsewhere): it is one thing.
        split("", byName)
        for (k = 1; k <= count[2]; ++k)
            byName[name_of(only[2, k])] = byName[name_of(only[2, k])] SUBSEP k
        for (k = 1; k <= count[1]; ++k) {
            m = split(substr(byName[name_of(only[1, k])], 2), candidates, SUBSEP)
            for (c = 1; c <= m; ++c) {
                if (!((2, candidates[c]) in used)) {
                    used[1, k] = used[2, candidates[c]] = 1
                    ++moved
                    break
                }
            }
        }
        # Renamed: the same kind, one name the other cut short or with a
        # prefix or a suffix.
        for (k = 1; k <= count[1]; ++k) {
            if ((1, k) in used)
                continue
            for (c = 1; c <= count[2]; ++c) {
                if ((2, c) in used || kind_of(part, only[1, k]) != kind_of(part, only[2, c]))
                    continue
                if (related(stem_of(part, only[1, k]), stem_of(part, only[2, c]))) {
                    used[1, k] = used[2, c] = 1
                    ++renamed
                    break
                }
            }
        }
        # A material or texture that a format named anew: the one thing of
        # its kind left on each side.
        if (part == "materials" || part == "textures") {
            split("", left)
            for (side = 1; side <= 2; ++side)
                for (k = 1; k <= count[side]; ++k)
                    if (!((side, k) in used)) {
                        ++left[side]
                        last[side] = k
                    }
            if (left[1] == 1 && left[2] == 1) {
                used[1, last[1]] = used[2, last[2]] = 1
                ++renamed
            }
        }
        for (side = 1; side <= 2; ++side)
            for (k = 1; k <= count[side]; ++k)
                if (!((side, k) in used)) {
                    if (side == 2)
                        ++added
                    else
                        ++missing
                }
        if (part == "hierarchy")
            detail = join(join(kinds(added, missing, 0, 0, unit[part]), moved > 0 ? units(moved, "node") " moved" : "", ", "),
                          renamed > 0 ? units(renamed, "node") " renamed" : "", ", ")
        else
            detail = kinds(added, missing, both + moved, renamed, unit[part])
        if (part == "hierarchy") {
            # Children added, removed or reordered under a node that both
            # scenes hold.
            moved = 0
            for (path in children)
                if (where(part, path) == 3 && !is_shape(path))
                    ++moved
            if (moved > 0)
                detail = join(detail, "children changed under " units(moved, "node"), ", ")
            if (detail == "")
                detail = "shapes moved"
        } else if (part == "animation") {
            keysAdded = keysMissing = keysChanged = 0
            for (k in key) {
                if (key[k] == 2)
                    ++keysAdded
                else if (key[k] == 1)
                    ++keysMissing
                else
                    ++keysChanged
            }
            keys = kinds(keysAdded, keysMissing, keysChanged, 0, "key")
            if (keys != "")
                detail = detail "; " keys
        }
        changed = join(changed, part " (" detail ")", ", ")
    }
    print "kept\t" kept
    print "unheld\t" unheldList
    print "changed\t" changed
}
