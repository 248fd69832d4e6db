#version 330 core
// Every interface sprite is drawn from distance functions, layer over layer, so nothing
// needs an image file. A sprite's layers come from the catalogue as a table of texels: shape
// layers build a distance (box, circle, ellipse, segment, triangle, gear, half-plane; joined,
// cut or clipped), paint layers lay a colour, an outline or a soft shadow over what is there.
// Text samples the font's distance field. Output is premultiplied alpha.
precision highp float;
precision highp int;

in vec2 v_local;
in vec2 v_uv;
flat in vec2 v_size;
flat in vec4 v_color;
flat in vec4 v_shape;
flat in vec4 v_recipe;

uniform sampler2D u_font;
uniform highp sampler2D u_recipes;

layout(location = 0) out vec4 fragColor;

const int kTableWidth = 256;
// No sprite is longer; a table that claims more is cut short here rather than looping on.
const int kMaxTexels = 2048;

vec4 texel(int i) {
    return texelFetch(u_recipes, ivec2(i % kTableWidth, i / kTableWidth), 0);
}

float box(vec2 p, vec2 h, float r) {
    r = min(r, min(h.x, h.y));
    vec2 q = abs(p) - h + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float circle(vec2 p, float r) { return length(p) - r; }
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-12), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
float ellipse(vec2 p, vec2 r) { return (length(p / r) - 1.0) * min(r.x, r.y); }
// Turned by the angle whose cosine and sine are given.
vec2 rotate(vec2 p, float c, float s) {
    return vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}
float triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / max(dot(e0, e0), 1e-12), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / max(dot(e1, e1), 1e-12), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / max(dot(e2, e2), 1e-12), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

void main() {
    vec3 T = v_color.rgb;
    if (v_shape.x < 0.5) { // a glyph
        float d = texture(u_font, v_uv).r;
        float w = max(fwidth(d) * 0.75, 0.002);
        float fill = smoothstep(0.5 - w, 0.5 + w, d);
        vec3 c = T;
        float a = fill;
        if (v_shape.y > 0.0) {
            float o = v_shape.y;
            a = smoothstep(0.5 - o - w, 0.5 - o + w, d);
            c = mix(mix(vec3(0.17, 0.10, 0.05), T, 0.12), T, fill);
        }
        fragColor = vec4(c * a, a) * v_color.a;
        return;
    }

    float fill = v_shape.y;
    float margin = v_shape.z;
    float highlight = v_shape.w;
    vec2 inner = max(v_size - 2.0 * margin, vec2(1.0));
    vec2 p = (v_local - 0.5) * v_size; // pixels from the centre
    vec2 h = inner * 0.5;
    if (v_recipe.w > 0.5) {
        // Stretched to the fill amount: the picture is the filled part, never thinner than tall.
        float w = inner.x * clamp(fill, 0.0, 1.0);
        if (p.x + h.x > w) discard;
        float len = max(w, inner.y);
        p -= vec2(-h.x + len * 0.5, 0.0);
        h = vec2(len * 0.5, h.y);
    } else if ((v_local.x * v_size.x - margin) / inner.x > fill) {
        discard;
    }
    float s = min(h.x, h.y); // the picture's unit: half its shorter side
    float px = v_recipe.z;   // edge blur in pixels

    vec4 acc = vec4(0.0);
    float d = 1e9;
    int first = int(v_recipe.x + 0.5);
    int end = first + min(int(v_recipe.y + 0.5), kMaxTexels);
    for (int i = first; i + 3 < end; i += 4) {
        vec4 t0 = texel(i);
        int code = int(t0.x + 0.5);
        int kind = code & 7;
        vec4 t1 = texel(i + 1), t2 = texel(i + 2), t3 = texel(i + 3);
        if (kind == 0) { // paint what the shapes so far make
            int mode = (code >> 3) & 3;
            float alpha = t0.y;
            if (((code >> 5) & 1) != 0) alpha *= highlight;
            vec3 mul = t1.rgb;
            int gradient = (code >> 6) & 3;
            if (gradient != 0) {
                float along = gradient == 1 ? v_local.y : p.y / s;
                float k = clamp((along - t1.w) / (t2.w - t1.w), 0.0, 1.0);
                if (((code >> 8) & 1) != 0) k = k * k * (3.0 - 2.0 * k);
                mul = mix(t1.rgb, t3.rgb, k);
            }
            vec3 color = T * mul + t2.rgb;
            float a;
            if (mode == 2) {
                float blur = max(t0.z * margin + t0.w, 1e-3);
                a = (1.0 - smoothstep(-blur, blur, d)) * alpha;
            } else {
                float grow = t0.z * s + t0.w;
                a = clamp(0.5 - (d - grow) / px, 0.0, 1.0) * alpha;
            }
            acc = vec4(color, 1.0) * a + acc * (1.0 - a);
            continue;
        }
        // A shape, in pixels about its own centre.
        vec2 q = p - t2.zw - vec2(0.0, t0.w * margin);
        if (((code >> 5) & 1) != 0) q.x = abs(q.x);
        vec2 a = t1.xy * s;
        float e;
        if (kind == 1) {
            vec2 half_ = t1.zw * s + t2.x;
            if (((code >> 6) & 1) != 0) half_.x += h.x;
            if (((code >> 7) & 1) != 0) half_.y += h.y;
            float r = min(t3.x * s, t3.y) + t3.z;
            e = box(rotate(q - a, t3.w, t2.y), max(half_, vec2(0.0)), max(r, 0.0));
        } else if (kind == 2) {
            e = circle(q - a, t3.x * s);
        } else if (kind == 3) {
            vec2 l = q - a;
            l.x *= 1.0 + t3.z * q.y / s;
            e = ellipse(rotate(l, t3.x, t3.y), t1.zw * s);
        } else if (kind == 4) {
            e = segment(q, a, t1.zw * s, t3.x * s);
        } else if (kind == 5) {
            e = triangle(q, a, t1.zw * s, t2.xy * s);
        } else if (kind == 6) {
            // cos(n × angle) from the angle's cosine by the Chebyshev recurrence, without
            // working out the angle itself.
            vec2 l = q - a;
            float c = l.x / max(length(l), 1e-6), before = 1.0, wave = c;
            int teeth = int(t3.y + 0.5);
            for (int k = 1; k < teeth; ++k) {
                float next = 2.0 * c * wave - before;
                before = wave;
                wave = next;
            }
            e = (length(l) - s * (t3.x + t3.z * clamp(wave * 3.0, -1.0, 1.0))) * 0.85;
        } else {
            e = dot(q - a, t1.zw);
        }
        float ring = t0.y * s + t0.z;
        if (ring > 0.0) e = abs(e) - ring;
        int combine = (code >> 3) & 3;
        if (combine == 0)
            d = e;
        else if (combine == 1)
            d = min(d, e);
        else if (combine == 2)
            d = max(d, -e);
        else
            d = max(d, e);
    }
    fragColor = acc * v_color.a;
}
