#!/usr/bin/env python3
"""Writes small Collada files whose warnings or instancing used to cost far
more than their size: python3 collada_hostile.py FOLDER.

self50k.dae / self100k.dae  a node that instances itself 50,000 / 100,000 times
twice50k.dae                50,000 node ids defined twice
fan30.dae                   30 levels of two-way <instance_node> fans whose
                            leaves instance the first level again
grid14.dae                  14 levels of two instances over a 64x64 grid
box30.dae                   30 levels of two instances over a box
fanN.dae / boxN.dae /       N levels (12 to 20) of two instances over an
missingN.dae                empty node, over a box, and over an
                            <instance_node> of a node that is not there
"""
import os
import sys

HEAD = ('<?xml version="1.0"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
        'version="1.4.1">\n<asset><unit meter="1"/><up_axis>Y_UP</up_axis></asset>\n')
SCENE = '<scene><instance_visual_scene url="#vs"/></scene>\n</COLLADA>\n'


def visual(nodes):
    return ('<library_visual_scenes><visual_scene id="vs">' + nodes +
            '</visual_scene></library_visual_scenes>\n')


def geometry(gid, points, quads):
    coords = ' '.join('%g %g %g' % p for p in points)
    p = ' '.join(' '.join(str(i) for i in q) for q in quads)
    return ('<library_geometries><geometry id="%s"><mesh><source id="%s-p"><float_array id="%s-a" count="%d">%s'
            '</float_array><technique_common><accessor source="#%s-a" count="%d" stride="3"/></technique_common>'
            '</source><vertices id="%s-v"><input semantic="POSITION" source="#%s-p"/></vertices>'
            '<polylist count="%d"><input semantic="VERTEX" source="#%s-v" offset="0"/><vcount>%s</vcount>'
            '<p>%s</p></polylist></mesh></geometry></library_geometries>\n' %
            (gid, gid, gid, 3 * len(points), coords, gid, len(points), gid, gid, len(quads), gid,
             ' '.join('4' for _ in quads), p))


def levels(count, leaf):
    """Nodes L1..L<count>, each with two instances of the next; the last holds leaf."""
    nodes = ''.join('<node id="L%d"><instance_node url="#L%d"/><instance_node url="#L%d"/></node>' %
                    (k, k + 1, k + 1) for k in range(1, count))
    return '<library_nodes>' + nodes + '<node id="L%d">%s</node></library_nodes>\n' % (count, leaf)


def grid(n):
    points = [(x, y, 0) for y in range(n + 1) for x in range(n + 1)]
    quads = [(y * (n + 1) + x, y * (n + 1) + x + 1, (y + 1) * (n + 1) + x + 1, (y + 1) * (n + 1) + x)
             for y in range(n) for x in range(n)]
    return points, quads


BOX = ([(x, y, z) for z in (0, 1) for y in (0, 1) for x in (0, 1)],
       [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)])


def write(folder, name, text):
    with open(os.path.join(folder, name), 'w') as out:
        out.write(text)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for count, name in ((50000, 'self50k.dae'), (100000, 'self100k.dae')):
        write(folder, name, HEAD + visual('<node id="n">' + '<instance_node url="#n"/>' * count + '</node>') + SCENE)
    write(folder, 'twice50k.dae', HEAD + '<library_nodes>' + ''.join(
        '<node id="d%d"/><node id="d%d"/>' % (i, i) for i in range(50000)) + '</library_nodes>\n' +
        visual('<node id="top"/>') + SCENE)
    write(folder, 'fan30.dae', HEAD + levels(30, '<instance_node url="#L1"/>') +
          visual('<node id="top"><instance_node url="#L1"/></node>') + SCENE)
    write(folder, 'grid14.dae', HEAD + geometry('grid', *grid(64)) +
          levels(15, '<instance_geometry url="#grid"/>') +
          visual('<node id="top"><instance_node url="#L1"/></node>') + SCENE)
    write(folder, 'box30.dae', HEAD + geometry('box', *BOX) +
          levels(31, '<instance_geometry url="#box"/>') +
          visual('<node id="top"><instance_node url="#L1"/></node>') + SCENE)
    top = visual('<node id="top"><instance_node url="#L1"/></node>') + SCENE
    for count in range(12, 21):
        write(folder, 'fan%d.dae' % count, HEAD + levels(count + 1, '') + top)
        write(folder, 'box%d.dae' % count, HEAD + geometry('box', *BOX) +
              levels(count + 1, '<instance_geometry url="#box"/>') + top)
        write(folder, 'missing%d.dae' % count, HEAD + levels(count + 1, '<instance_node url="#gone"/>') + top)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else '.')
