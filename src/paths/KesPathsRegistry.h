#pragma once
// The coding classes of the bezier path model.

// Registers points, contours and paths after the geometry's classes.
// Idempotent; call it before decoding.
void KesRegisterPathsClasses();
