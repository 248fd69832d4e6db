#version 330 core
// Every interface sprite drawn from distance functions, layer over layer, so nothing needs
// an image file: panels, buttons, bars, switches, the farm pictures, lock, coin, clouds, and
// the joystick. Text samples the font's distance field. The shape numbers are the Sprite
// enum of UiDrawList.h. Output is premultiplied alpha.
precision highp float;

in vec2 v_local;
in vec2 v_uv;
flat in vec2 v_size;
flat in vec4 v_color;
flat in vec4 v_shape;

uniform sampler2D u_font;

layout(location = 0) out vec4 fragColor;

vec4 acc = vec4(0.0);
float px = 1.0; // one pixel in the units the shape is drawn in

void layer(float d, vec3 color) {
    float a = clamp(0.5 - d / px, 0.0, 1.0);
    acc = vec4(color, 1.0) * a + acc * (1.0 - a);
}
void layerA(float d, vec3 color, float alpha) {
    float a = clamp(0.5 - d / px, 0.0, 1.0) * alpha;
    acc = vec4(color, 1.0) * a + acc * (1.0 - a);
}
void shadow(float d, float blur, float alpha) {
    float a = (1.0 - smoothstep(-blur, blur, d)) * alpha;
    acc = vec4(0.12, 0.08, 0.05, 1.0) * a + acc * (1.0 - a);
}

float box(vec2 p, vec2 h, float r) {
    r = min(r, min(h.x, h.y));
    vec2 q = abs(p) - h + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float circle(vec2 p, float r) { return length(p) - r; }
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
float ellipse(vec2 p, vec2 r) { return (length(p / r) - 1.0) * min(r.x, r.y); }
vec2 rotate(vec2 p, float a) {
    float c = cos(a), s = sin(a);
    return vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}
float triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

// A figure with a darker rim.
void outlined(float d, float rim, vec3 fill, vec3 edge) {
    layer(d - rim, edge);
    layer(d, fill);
}

// The round cream button under the gear and the income picture.
void roundButton(vec2 u, vec3 T, float m) {
    shadow(circle(u + vec2(0.0, m * 0.45), 1.0), m * 0.7, 0.35);
    layer(circle(u, 1.0), T * vec3(0.80, 0.60, 0.36));
    layer(circle(u, 0.9), T * mix(vec3(0.97, 0.91, 0.78), vec3(1.0, 0.98, 0.93), u.y * 0.5 + 0.5));
}

void main() {
    int kind = int(v_shape.x + 0.5);
    vec3 T = v_color.rgb;
    if (kind == 0) {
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

    float margin = v_shape.z;
    vec2 inner = max(v_size - 2.0 * margin, vec2(1.0));
    vec2 p = (v_local - 0.5) * v_size; // pixels from the centre
    vec2 h = inner * 0.5;
    float fill = v_shape.y;
    if (kind != 4 && (v_local.x * v_size.x - margin) / inner.x > fill) discard;
    // Pictures are drawn in units of half their shorter side.
    float s = 0.5 * min(inner.x, inner.y);
    vec2 u = p / s;
    float mu = margin / s;

    if (kind == 1) { // any other sprite name: a rounded rectangle in the image's colour
        layer(box(p, h, min(h.x, h.y) * 0.35), T * mix(0.9, 1.0, v_local.y));
    } else if (kind == 2) { // panel
        float r = min(min(h.x, h.y) * 0.08, 48.0);
        shadow(box(p + vec2(0.0, margin * 0.45), h, r), margin * 0.7, 0.35);
        layer(box(p, h, r), T * vec3(0.84, 0.74, 0.60));
        layer(box(p - vec2(0.0, 2.0), h - 9.0, r - 6.0), T);
    } else if (kind == 3) { // bar back
        layer(box(p, h, h.y), T);
    } else if (kind == 4) { // bar fill: a pill that grows to the fill amount
        float w = inner.x * clamp(fill, 0.0, 1.0);
        if (p.x + h.x > w) discard;
        float len = max(w, inner.y);
        vec2 q = p - vec2(-h.x + len * 0.5, 0.0);
        layer(box(q, vec2(len * 0.5, h.y), h.y), T);
        layerA(box(q - vec2(0.0, h.y * 0.38), vec2(len * 0.5 - h.y * 0.45, h.y * 0.2), h.y * 0.2),
               mix(T, vec3(1.0), 0.6), 0.5);
    } else if (kind == 5) { // farm button
        float r = min(h.x, h.y) * 0.28;
        shadow(box(p + vec2(0.0, margin * 0.45), h, r), margin * 0.7, 0.35);
        layer(box(p, h, r), T * vec3(0.80, 0.60, 0.36));
        layer(box(p, h - 6.0, r - 5.0), T * mix(vec3(0.96, 0.90, 0.76), vec3(1.0, 0.98, 0.92), v_local.y));
        if (v_shape.w > 0.0) layerA(abs(box(p, h, r)) - 4.0, vec3(1.0, 0.80, 0.15), v_shape.w);
    } else if (kind == 6) { // wheat
        px = 1.2 / s;
        layer(segment(u, vec2(0.0, -0.9), vec2(0.0, 0.5), 0.06), T * vec3(0.55, 0.42, 0.15));
        for (int i = 0; i < 4; ++i) {
            float y = -0.32 + float(i) * 0.26;
            for (int k = 0; k < 2; ++k) {
                float side = k == 0 ? -1.0 : 1.0;
                vec2 q = rotate(u - vec2(side * 0.17, y), side * 0.6);
                outlined(ellipse(q, vec2(0.11, 0.21)), 0.05, T * vec3(0.98, 0.78, 0.26), T * vec3(0.74, 0.5, 0.12));
            }
        }
        outlined(ellipse(u - vec2(0.0, 0.72), vec2(0.1, 0.2)), 0.05, T * vec3(0.98, 0.78, 0.26),
                 T * vec3(0.74, 0.5, 0.12));
    } else if (kind == 7) { // fish
        px = 1.2 / s;
        outlined(triangle(u, vec2(0.35, 0.0), vec2(0.95, 0.42), vec2(0.95, -0.42)), 0.06, T * vec3(0.25, 0.5, 0.85),
                 T * vec3(0.14, 0.3, 0.6));
        outlined(ellipse(u - vec2(-0.12, 0.0), vec2(0.62, 0.4)), 0.06, T * vec3(0.36, 0.64, 0.93),
                 T * vec3(0.14, 0.3, 0.6));
        layer(ellipse(u - vec2(-0.15, -0.15), vec2(0.45, 0.17)), T * vec3(0.66, 0.84, 0.98));
        layer(circle(u - vec2(-0.46, 0.1), 0.09), T);
        layer(circle(u - vec2(-0.48, 0.1), 0.045), T * vec3(0.1));
    } else if (kind == 8) { // sheep
        px = 1.2 / s;
        vec3 dark = T * vec3(0.26, 0.22, 0.22);
        layer(segment(u, vec2(-0.28, -0.3), vec2(-0.28, -0.82), 0.08), dark);
        layer(segment(u, vec2(0.28, -0.3), vec2(0.28, -0.82), 0.08), dark);
        float wool = circle(u - vec2(-0.35, 0.05), 0.32);
        wool = min(wool, circle(u - vec2(0.0, 0.22), 0.34));
        wool = min(wool, circle(u - vec2(0.36, 0.06), 0.32));
        wool = min(wool, circle(u - vec2(-0.18, -0.2), 0.32));
        wool = min(wool, circle(u - vec2(0.2, -0.2), 0.32));
        outlined(wool, 0.06, T * vec3(0.98, 0.98, 0.95), T * vec3(0.7, 0.7, 0.7));
        outlined(ellipse(u - vec2(-0.62, 0.12), vec2(0.2, 0.25)), 0.0, dark, dark);
        layer(circle(u - vec2(-0.67, 0.18), 0.05), T);
    } else if (kind == 9) { // egg
        px = 1.2 / s;
        vec2 q = vec2(u.x * (1.0 + 0.2 * u.y), u.y + 0.05);
        outlined(ellipse(q, vec2(0.56, 0.78)), 0.06, T * vec3(0.99, 0.93, 0.80), T * vec3(0.78, 0.64, 0.46));
        layerA(ellipse(rotate(u - vec2(-0.22, 0.3), 0.4), vec2(0.1, 0.2)), T, 0.75);
    } else if (kind == 10) { // tomato
        px = 1.2 / s;
        outlined(ellipse(u - vec2(0.0, -0.1), vec2(0.78, 0.66)), 0.06, T * vec3(0.92, 0.24, 0.18),
                 T * vec3(0.62, 0.1, 0.08));
        layerA(ellipse(rotate(u - vec2(-0.35, 0.08), 0.5), vec2(0.12, 0.2)), T, 0.5);
        for (int i = 0; i < 5; ++i) {
            float a = float(i) * 1.2566 + 1.5708;
            vec2 q = rotate(u - vec2(0.0, 0.5) - vec2(cos(a), sin(a)) * 0.14, -a);
            layer(ellipse(q, vec2(0.2, 0.07)), T * vec3(0.28, 0.62, 0.22));
        }
        layer(segment(u, vec2(0.0, 0.5), vec2(0.06, 0.8), 0.05), T * vec3(0.2, 0.45, 0.15));
    } else if (kind == 11) { // crab
        px = 1.2 / s;
        vec3 shell = T * vec3(0.93, 0.38, 0.22), rim = T * vec3(0.62, 0.18, 0.1);
        for (int k = 0; k < 2; ++k) {
            float side = k == 0 ? -1.0 : 1.0;
            for (int i = 0; i < 3; ++i)
                layer(segment(u, vec2(side * 0.4, -0.12 - 0.12 * float(i)), vec2(side * 0.85, -0.3 - 0.2 * float(i)), 0.05), rim);
            layer(segment(u, vec2(side * 0.4, 0.0), vec2(side * 0.66, 0.3), 0.07), rim);
            float claw = max(circle(u - vec2(side * 0.68, 0.42), 0.23), -circle(u - vec2(side * 0.8, 0.6), 0.11));
            outlined(claw, 0.05, shell, rim);
            layer(segment(u, vec2(side * 0.15, 0.1), vec2(side * 0.2, 0.45), 0.04), rim);
            layer(circle(u - vec2(side * 0.2, 0.48), 0.1), T);
            layer(circle(u - vec2(side * 0.2, 0.48), 0.05), T * vec3(0.1));
        }
        outlined(ellipse(u - vec2(0.0, -0.12), vec2(0.58, 0.38)), 0.06, shell, rim);
    } else if (kind == 12) { // lock
        px = 1.2 / s;
        vec2 c = vec2(0.0, 0.12);
        float shackle = max(abs(length(u - c) - 0.36) - 0.1, c.y - 0.05 - u.y);
        shackle = min(shackle, segment(u, vec2(-0.36, c.y), vec2(-0.36, -0.1), 0.1));
        shackle = min(shackle, segment(u, vec2(0.36, c.y), vec2(0.36, -0.1), 0.1));
        outlined(shackle, 0.05, T * vec3(0.74, 0.76, 0.8), T * vec3(0.35, 0.36, 0.4));
        outlined(box(u - vec2(0.0, -0.38), vec2(0.58, 0.44), 0.12), 0.06, T * vec3(0.98, 0.74, 0.2),
                 T * vec3(0.66, 0.42, 0.08));
        layer(min(circle(u - vec2(0.0, -0.3), 0.1), segment(u, vec2(0.0, -0.3), vec2(0.0, -0.55), 0.05)),
              T * vec3(0.36, 0.22, 0.06));
    } else if (kind == 13) { // close
        px = 1.2 / s;
        shadow(circle(u + vec2(0.0, mu * 0.45), 1.0), mu * 0.7, 0.35);
        outlined(circle(u, 0.92), 0.08, T * vec3(0.92, 0.3, 0.26), T * vec3(0.66, 0.14, 0.1));
        float x = min(segment(u, vec2(-0.36, -0.36), vec2(0.36, 0.36), 0.12),
                      segment(u, vec2(-0.36, 0.36), vec2(0.36, -0.36), 0.12));
        layer(x, T);
    } else if (kind == 14) { // dot
        px = 1.2 / s;
        layer(circle(u, 1.0), vec3(1.0));
        layer(circle(u, 0.78), T);
    } else if (kind == 15) { // gear on a round button
        px = 1.2 / s;
        roundButton(u, T, mu);
        float a = atan(u.y, u.x);
        float teeth = clamp(cos(a * 8.0) * 3.0, -1.0, 1.0);
        float gear = (length(u) - (0.5 + 0.1 * teeth)) * 0.85;
        layer(max(gear, -circle(u, 0.2)), T * vec3(0.36, 0.43, 0.53));
    } else if (kind == 16) { // income: a note and a coin on a round button
        px = 1.2 / s;
        roundButton(u, T, mu);
        vec2 q = rotate(u - vec2(-0.08, 0.12), 0.25);
        outlined(box(q, vec2(0.5, 0.3), 0.06), 0.05, T * vec3(0.42, 0.76, 0.4), T * vec3(0.2, 0.46, 0.2));
        layer(abs(circle(q, 0.14)) - 0.04, T * vec3(0.2, 0.46, 0.2));
        outlined(circle(u - vec2(0.32, -0.32), 0.28), 0.06, T * vec3(1.0, 0.8, 0.22), T * vec3(0.78, 0.52, 0.08));
    } else if (kind == 17) { // new marker
        px = 1.2 / s;
        layer(circle(u, 1.0), vec3(1.0));
        layer(circle(u, 0.82), T);
        layer(min(segment(u, vec2(0.0, 0.45), vec2(0.0, -0.02), 0.13), circle(u - vec2(0.0, -0.4), 0.13)), vec3(1.0));
    } else if (kind == 18) { // switch track
        layer(box(p, h, h.y), T * 0.8);
        layer(box(p, h - 3.0, h.y - 3.0), T);
    } else if (kind == 19 || kind == 23) { // switch knob, joystick knob
        px = 1.2 / s;
        shadow(circle(u + vec2(0.0, mu * 0.45), 1.0), mu * 0.7, 0.35);
        layer(circle(u, 1.0), T * vec3(0.86));
        layer(circle(u, 0.9), T * mix(vec3(0.93), vec3(1.0), u.y * 0.5 + 0.5));
    } else if (kind == 20) { // coin
        px = 1.2 / s;
        layer(circle(u, 1.0), T * vec3(0.82, 0.55, 0.08));
        layer(circle(u, 0.86), T * vec3(1.0, 0.8, 0.22));
        layer(abs(circle(u, 0.58)) - 0.06, T * vec3(0.88, 0.62, 0.12));
        layerA(ellipse(rotate(u - vec2(-0.38, 0.38), 0.8), vec2(0.12, 0.24)), T, 0.6);
    } else if (kind == 21) { // cloud puff
        px = 1.5 / s;
        layer(circle(u, 1.0), T * mix(vec3(0.84, 0.89, 0.97), vec3(1.0), smoothstep(-0.7, 0.4, u.y)));
    } else if (kind == 22) { // joystick base
        px = 1.5 / s;
        layerA(circle(u, 1.0), vec3(0.0), 0.16);
        layerA(abs(circle(u, 0.97)) - 0.03, vec3(1.0), 0.7);
    } else { // plain rectangle
        layer(box(p, h, 0.0), T);
    }
    fragColor = acc * v_color.a;
}
