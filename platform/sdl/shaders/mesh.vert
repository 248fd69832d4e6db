#version 330 core
// Every MeshRenderer: a unit primitive placed by its instance's matrix. Capsule vertices
// carry their half in w, so the caps stay round however tall the capsule is.
precision highp float;

layout(location = 0) in vec4 a_vertex;
layout(location = 1) in vec4 a_model0;
layout(location = 2) in vec4 a_model1;
layout(location = 3) in vec4 a_model2;
layout(location = 4) in vec4 a_model3;
layout(location = 5) in vec4 a_color;
layout(location = 6) in vec4 a_params;

uniform mat4 u_worldToClip;

out vec3 v_world;
out vec3 v_local;
flat out vec4 v_color;
flat out vec4 v_params;

void main() {
    vec3 p = a_vertex.xyz;
    if (a_vertex.w != 0.0) p.y = a_vertex.w * (0.5 - a_params.y) + a_vertex.y * a_params.y;
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(p, 1.0);
    v_world = world.xyz;
    v_local = p;
    v_color = a_color;
    v_params = a_params;
    gl_Position = u_worldToClip * world;
}
