#pragma once

#include "base/math/VgVector.h"
#include "base/math/VgeAMatrix.h"
#include "base/math/VgeTVector.h"

// Small geometry routines: fitting a box in a frame, polygon triangle
// tables, look-at transforms, ray-sphere intersection and axis rotations.
// Angles are degrees.

// Places a box of the given size into a frame at the origin. The last flag
// is not read.
void VFitBoxInBox(double boxWidth, double boxHeight, double originX, double originY, double frameWidth,
                  double frameHeight, bool center, bool resize, bool keepRatio, bool fill, bool unused, double* x,
                  double* y, double* width, double* height);

// Vertex triples of the n - 2 triangles of an n-sided polygon: 3 * (n - 2)
// indices for n >= 3; nothing is written for fewer than 3 sides.
void VTriangulation(int* indices, int n);

// Position, a look-at point one unit along the X axis image, and the roll.
void VTransformation2LookAtRoll(VgeTVector& lookAt, double* roll, VgeTVector& position, VgeAMatrix const& m);
// The matrix of a viewer at position looking at lookAt, rolled by roll.
void VLookAtRoll2Transformation(VgeAMatrix& m, VgeTVector const& position, VgeTVector const& lookAt, double roll,
                                VgeTVector const& up);

// Intersects the line origin + t * direction with the sphere; false when
// they do not meet (hit untouched).
bool IntersectRayWithSphere(VgVector& hit, VgVector const& center, double radius, VgVector const& origin,
                            VgVector const& direction, bool nearest);
// Like IntersectRayWithSphere, but a missing ray is bent onto the sphere.
bool IntersectRayWithWrapSphere(VgVector& hit, VgVector const& center, double radius, VgVector const& origin,
                                VgVector const& direction);

// Rotation by angle about axis; a zero axis gives the identity.
VgeAMatrix VgeMatrixRotation(double angle, VgeTVector const& axis);
// Rotation turning the direction pivot->a onto pivot->b.
VgeAMatrix GetRotMatrixWith2Points(VgVector const& pivot, VgVector const& a, VgVector const& b);
