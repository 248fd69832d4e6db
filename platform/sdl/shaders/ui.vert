#version 330 core
// Interface quads in screen pixels: corner from the strip, the rest per instance.
precision highp float;

layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_rect;
layout(location = 2) in vec4 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_shape;

uniform vec2 u_screen;

out vec2 v_local;
out vec2 v_uv;
flat out vec2 v_size;
flat out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_recipe;

void main() {
    vec2 p = mix(a_rect.xy, a_rect.zw, a_corner);
    v_local = a_corner;
    // Glyphs carry atlas coordinates; sprites their place in the recipe table.
    v_uv = mix(a_uv.xy, a_uv.zw, a_corner);
    v_recipe = a_uv;
    v_size = a_rect.zw - a_rect.xy;
    v_color = a_color;
    v_shape = a_shape;
    gl_Position = vec4(p / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
