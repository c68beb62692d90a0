// The records of the small float math library.
#pragma once

namespace vorna {

struct VEC3F {
    float x;
    float y;
    float z;
};

struct VEC4F {
    float x;
    float y;
    float z;
    float w;
};

// Row-major; vectors are rows multiplied from the left, so the translation sits in the fourth row.
struct MAT4F {
    float m[4][4];
};

// The points p with a * p.x + b * p.y + c * p.z + d = 0.
struct PLANE4F {
    float a;
    float b;
    float c;
    float d;
};

}  // namespace vorna
