"""The peer side of the DXF interoperability test (DxfEzdxfInteropTest.cpp).

  DxfEzdxfPeer.py write VERSION PATH   writes a peer file (R12 or R2000)
  DxfEzdxfPeer.py describe PATH        prints what the file holds
  DxfEzdxfPeer.py audit PATH           prints the audit's errors and the
                                       3DFACE and polyface face counts

"describe" prints, from ezdxf's own reading of the file, the layers of the
model space (name, off or on, points, faces, colour numbers of the faces,
world corners of the faces) and its inserts with their nested inserts, in
the form the test prints for the scene our reader made of the same file.
Points are counted as a mesh holds them: every polyface point, and 3DFACE
corners joined with an equal point (each coordinate within 1e-6) already in
the same layer or block. Colours: an entity's own number from 1 to 255, the
inserting block reference's colour for "by block" (0) inside a block, else
the colour of the layer.
"""

import math
import sys

import ezdxf


def build(version, path):
    doc = ezdxf.new(version)
    doc.layers.add("Faces", color=1)
    doc.layers.add("Mesh", color=3)
    doc.layers.add("Hidden", color=5).off()
    doc.layers.add("Grid", color=4)
    doc.layers.add("Kinds", color=6)
    msp = doc.modelspace()

    # 3DFACEs: a quad, a triangle, two sharing an edge, a degenerate one.
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], dxfattribs={"layer": "Faces", "color": 2})
    msp.add_3dface([(2, 0, 0), (3, 0, 0), (3, 1, 0)], dxfattribs={"layer": "Faces"})
    msp.add_3dface([(0, 0, 1), (1, 0, 1), (1, 1, 1)], dxfattribs={"layer": "Faces", "color": 11})
    msp.add_3dface([(0, 0, 1), (1, 1, 1), (0, 1, 1)], dxfattribs={"layer": "Faces", "color": 11})
    msp.add_3dface([(5, 5, 5), (5, 5, 5), (6, 5, 5)], dxfattribs={"layer": "Faces"})
    msp.add_3dface([(0, 0, 9), (2, 0, 9), (0, 2, 9)], dxfattribs={"layer": "Hidden"})
    # A triangle that gives its first corner twice, as some writers write
    # the triangles at a sphere's poles; and a line, which is not imported.
    msp.add_3dface([(7, 0, 0), (7, 0, 0), (8, 0, 0), (7, 1, 0)], dxfattribs={"layer": "Faces"})
    msp.add_line((0, 0, 0), (1, 1, 1), dxfattribs={"layer": "Faces"})

    # A polyface mesh: a closed box with faces of two colours.
    box = msp.add_polyface(dxfattribs={"layer": "Mesh"})
    p = [(0, 0, 0), (2, 0, 0), (2, 3, 0), (0, 3, 0), (0, 0, 4), (2, 0, 4), (2, 3, 4), (0, 3, 4)]
    for i, face in enumerate([(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]):
        box.append_face([p[k] for k in face], dxfattribs={"color": 30 if i % 2 else 256})
    # A triangle fan as a polyface of triangles.
    fan = msp.add_polyface(dxfattribs={"layer": "Mesh", "color": 42})
    for i in range(5):
        a = 2 * math.pi * i / 5
        b = 2 * math.pi * (i + 1) / 5
        fan.append_face([(10, 0, 0), (10 + math.cos(a), math.sin(a), 0), (10 + math.cos(b), math.sin(b), 0)])

    # Polygon meshes, open and closed in N.
    grid = msp.add_polymesh(size=(3, 4), dxfattribs={"layer": "Grid"})
    for m in range(3):
        for n in range(4):
            grid.set_mesh_vertex((m, n), (m, n, 0.1 * m * n))
    ring = msp.add_polymesh(size=(2, 6), dxfattribs={"layer": "Grid", "color": 150})
    ring.close(m_close=False, n_close=True)
    for m in range(2):
        for n in range(6):
            a = 2 * math.pi * n / 6
            ring.set_mesh_vertex((m, n), (20 + math.cos(a), math.sin(a), m))

    # One entity of each colour kind: a number, by layer, by block, and,
    # where the version has them, a true colour.
    msp.add_3dface([(0, 0, 20), (1, 0, 20), (0, 1, 20)], dxfattribs={"layer": "Kinds", "color": 92})
    msp.add_3dface([(2, 0, 20), (3, 0, 20), (2, 1, 20)], dxfattribs={"layer": "Kinds", "color": 256})
    msp.add_3dface([(4, 0, 20), (5, 0, 20), (4, 1, 20)], dxfattribs={"layer": "Kinds", "color": 0})
    if version != "R12":
        msp.add_3dface([(6, 0, 20), (7, 0, 20), (6, 1, 20)], dxfattribs={"layer": "Kinds", "true_color": 0x336699})

    # Blocks with nested, scaled and rotated inserts, base points away from
    # the origin and entities "by block".
    leaf = doc.blocks.new("Leaf", base_point=(1, 1, 0))
    leaf.add_3dface([(1, 1, 0), (2, 1, 0), (2, 2, 0), (1, 2, 0)], dxfattribs={"color": 0})
    leaf.add_3dface([(1, 1, 1), (2, 1, 1), (1, 2, 1)], dxfattribs={"color": 171})
    branch = doc.blocks.new("Branch", base_point=(0, 0, 2))
    tri = branch.add_polyface(dxfattribs={"color": 0})
    tri.append_face([(0, 0, 2), (1, 0, 2), (0, 1, 2)])
    branch.add_blockref("Leaf", (5, 0, 0), dxfattribs={"xscale": 2, "yscale": 2, "zscale": 2, "rotation": 45, "color": 4})
    branch.add_blockref("Leaf", (-5, 0, 1), dxfattribs={"xscale": 1, "yscale": 3, "zscale": 0.5})
    tree = doc.blocks.new("Tree", base_point=(0, 0, 0))
    tree.add_blockref("Branch", (0, 0, 0), dxfattribs={"rotation": 120, "color": 214})
    tree.add_blockref("Branch", (0, 10, 0), dxfattribs={"rotation": -30, "xscale": 0.5, "yscale": 0.5, "zscale": 0.5})

    msp.add_blockref("Tree", (100, 0, 0), dxfattribs={"layer": "Faces", "rotation": 15, "xscale": 2, "yscale": 3, "zscale": 4})
    msp.add_blockref("Branch", (0, 50, 0), dxfattribs={"layer": "Mesh", "color": 6})
    msp.add_blockref("Leaf", (0, -50, 0), dxfattribs={"layer": "Hidden"})
    # An array of 3 columns and 2 rows of a turned, scaled insert, and a
    # block that holds an array of 2 columns.
    grid = msp.add_blockref("Leaf", (0, -80, 0), dxfattribs={"layer": "Faces", "rotation": 30, "xscale": 2})
    grid.grid(size=(2, 3), spacing=(7, 11))
    pair = doc.blocks.new("Pair", base_point=(0, 0, 0))
    pair.add_blockref("Leaf", (0, 0, 0)).grid(size=(1, 2), spacing=(1, 4))
    msp.add_blockref("Pair", (40, -80, 0), dxfattribs={"layer": "Faces"})
    doc.saveas(path)


class Describer:
    def __init__(self, doc):
        self.doc = doc
        self.layers = {}
        for layer in doc.layers:
            color = layer.get_color()
            self.layers[layer.dxf.name.lower()] = -color if layer.is_off() else color

    def layer_color(self, name):
        return self.layers.get((name or "0").lower(), 0)

    def resolve(self, color, layer, block_color):
        if color is not None and 1 <= color <= 255:
            return color
        if color == 0 and 1 <= block_color <= 255:
            return block_color
        c = abs(self.layer_color(layer))
        return c if 1 <= c <= 255 else 0

    @staticmethod
    def own_color(entity):
        return entity.dxf.color if entity.dxf.hasattr("color") else None

    @staticmethod
    def equal(a, b):
        return all(abs(a[k] - b[k]) <= 1e-6 for k in range(3))

    def add_group(self, group, entity, block_color, matrix=None):
        """Adds a POLYLINE or 3DFACE to a group as the reader does; the
        corners go to the world through the matrix of the inserts."""
        world = (lambda p: tuple(matrix.transform(p))) if matrix is not None else (lambda p: tuple(p))
        points, faces, colors = group["points"], group, group["colors"]
        kind = entity.dxftype()
        if kind == "POLYLINE":
            group["seen"] = True
            color = self.resolve(self.own_color(entity), entity.dxf.layer, block_color)
            if entity.is_polygon_mesh:
                # An M x N grid of points, one quad per cell.
                grid = [tuple(v.dxf.location) for v in entity.vertices]
                m, n = entity.dxf.m_count, entity.dxf.n_count
                points.extend(grid)
                rows = m if entity.is_m_closed else m - 1
                columns = n if entity.is_n_closed else n - 1
                for i in range(rows):
                    for j in range(columns):
                        faces["faces"] += 1
                        colors.append(color)
                        group["corners"] += [world(grid[a * n + b]) for a, b in
                                             ((i, j), ((i + 1) % m, j), ((i + 1) % m, (j + 1) % n), (i, (j + 1) % n))]
                return
            if not entity.is_poly_face_mesh:
                return
            for vertex in entity.vertices:
                if vertex.dxf.flags == 192:
                    points.append(tuple(vertex.dxf.location))
            for face in entity.faces():
                record = face[-1]
                own = self.own_color(record)
                face_color = color
                if own is not None and 1 <= own <= 255:
                    face_color = own
                elif own == 256:
                    face_color = self.resolve(256, record.dxf.layer, block_color)
                faces["faces"] += 1
                colors.append(face_color)
                group["corners"] += [world(v.dxf.location) for v in face[:-1]]
        elif kind == "3DFACE":
            # The polygon of the distinct corners: equal neighbours merged,
            # the last with the first too; fewer than three, or a corner
            # that comes back, is no face.
            corners = []
            for k in range(4):
                corner = tuple(entity.dxf.get("vtx%d" % k))
                if not corners or not self.equal(corner, corners[-1]):
                    corners.append(corner)
            while len(corners) > 1 and self.equal(corners[-1], corners[0]):
                corners.pop()
            if len(corners) < 3:
                return
            for i in range(len(corners)):
                for j in range(i + 1, len(corners)):
                    if self.equal(corners[i], corners[j]):
                        return
            group["seen"] = True
            faces["faces"] += 1
            colors.append(self.resolve(self.own_color(entity), entity.dxf.layer, block_color))
            group["corners"] += [world(c) for c in corners]
            for corner in corners:
                if not any(self.equal(point, corner) for point in points):
                    points.append(corner)

    @staticmethod
    def new_group():
        return {"points": [], "faces": 0, "colors": [], "corners": [], "seen": False}

    @staticmethod
    def corner_text(corners):
        return " ".join(sorted("(%.4f,%.4f,%.4f)" % tuple(0.0 if abs(v) < 5e-5 else v for v in c) for c in corners))

    def describe_insert(self, insert, outer, block_color, depth, lines):
        """One insert: the block's own geometry, then its nested inserts.
        The world matrix is the product of the inserts' own matrices (their
        virtual entities cannot hold the shear of a turn inside a
        non-uniform scaling)."""
        if insert.dxf.name not in self.doc.blocks:
            return
        matrix = insert.matrix44() if outer is None else insert.matrix44() * outer
        color = self.resolve(self.own_color(insert), insert.dxf.layer, block_color)
        group = self.new_group()
        nested = []
        for entity in self.doc.blocks[insert.dxf.name]:
            if entity.dxftype() == "INSERT":
                nested.append(entity)
            elif entity.dxftype() in ("POLYLINE", "3DFACE"):
                self.add_group(group, entity, color, matrix)
        if not group["seen"] and not nested:
            return
        lines.append("%sinsert %s points=%d faces=%d colors=%s" % (
            "  " * depth, insert.dxf.name, len(group["points"]), group["faces"],
            ",".join(str(c) for c in sorted(group["colors"]))))
        lines.append("%s  corners %s" % ("  " * depth, self.corner_text(group["corners"])))
        for entity in nested:
            for copy in self.copies(entity):
                self.describe_insert(copy, matrix, color, depth + 1, lines)

    @staticmethod
    def copies(insert):
        """An insert with columns and rows as the copies of its grid."""
        return list(insert.multi_insert()) if insert.mcount > 1 else [insert]

    def describe(self):
        lines = []
        layers = {}
        for entity in self.doc.modelspace():
            if entity.dxftype() == "INSERT":
                for copy in self.copies(entity):
                    self.describe_insert(copy, None, 0, 0, lines)
            elif entity.dxftype() in ("POLYLINE", "3DFACE"):
                key = entity.dxf.layer.lower()
                if entity.dxftype() == "3DFACE":
                    probe = self.new_group()
                    self.add_group(probe, entity, 0)
                    if not probe["seen"]:
                        continue
                if key not in layers:
                    layers[key] = (entity.dxf.layer, self.new_group())
                self.add_group(layers[key][1], entity, 0)
        for key in sorted(layers):
            name, group = layers[key]
            lines.append("layer %s off=%d points=%d faces=%d colors=%s" % (
                name, 1 if self.layer_color(name) < 0 else 0, len(group["points"]), group["faces"],
                ",".join(str(c) for c in sorted(group["colors"]))))
            lines.append("  corners %s" % self.corner_text(group["corners"]))
        return "\n".join(lines) + "\n"


def main():
    command, path = sys.argv[1], sys.argv[-1]
    if command == "write":
        build(sys.argv[2], path)
    elif command == "describe":
        sys.stdout.write(Describer(ezdxf.readfile(path)).describe())
    elif command == "audit":
        doc = ezdxf.readfile(path)
        auditor = doc.audit()
        for error in auditor.errors:
            print("error: %s" % error.message)
        msp = doc.modelspace()
        faces = len(msp.query("3DFACE"))
        polyface = sum(len(list(p.faces())) for p in msp.query("POLYLINE") if p.is_poly_face_mesh)
        vertices = sum(sum(1 for v in p.vertices if v.dxf.flags == 192) for p in msp.query("POLYLINE") if p.is_poly_face_mesh)
        print("errors=%d 3dfaces=%d polyface_faces=%d polyface_points=%d" % (len(auditor.errors), faces, polyface, vertices))
        for p in msp.query("POLYLINE"):
            if p.is_poly_face_mesh:
                print("points %s %s" % (p.dxf.layer, " ".join(
                    "(%.4f,%.4f,%.4f)" % tuple(0.0 if abs(c) < 5e-5 else c for c in v.dxf.location)
                    for v in p.vertices if v.dxf.flags == 192)))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
