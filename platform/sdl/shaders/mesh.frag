#version 330 core
// Flat shading from the screen-space slope of the surface (one normal per facet), under a
// soft key light with a sky-and-ground ambient. Blob shadows and ring arcs share the shader.
precision highp float;

in vec3 v_world;
in vec3 v_local;
flat in vec4 v_color;
flat in vec4 v_params;

uniform vec3 u_toLight;
uniform vec3 u_toCamera;
uniform vec2 u_screen;

layout(location = 0) out vec4 fragColor;

void main() {
    if (v_params.z > 0.5) {
        // A round shadow: dark in the middle, gone at the rim.
        float r = length(v_local.xz) * 2.0;
        float a = (1.0 - smoothstep(0.25, 1.0, r)) * v_color.a;
        fragColor = vec4(v_color.rgb * a, a);
        return;
    }
    if (v_params.x < 0.9999) {
        // A ring fills clockwise from its forward edge, as seen from above.
        float turn = atan(v_local.x, v_local.z) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        if (turn > v_params.x) discard;
    }
    vec3 n = normalize(cross(dFdx(v_world), dFdy(v_world)));
    if (dot(n, u_toCamera) < 0.0) n = -n;
    float key = max(dot(n, u_toLight), 0.0);
    vec3 ambient = mix(vec3(0.50, 0.47, 0.50), vec3(0.66, 0.70, 0.78), n.y * 0.5 + 0.5);
    vec3 lit = v_color.rgb * (ambient + vec3(1.0, 0.95, 0.85) * key * 0.52);
    // Softness: a faint haze far away (the top of the screen) and a gentle vignette.
    vec2 s = gl_FragCoord.xy / u_screen;
    lit = mix(lit, vec3(0.92, 0.95, 1.0), 0.1 * s.y * s.y);
    vec2 d = s - vec2(0.5, 0.55);
    lit *= 1.0 - 0.22 * dot(d, d);
    fragColor = vec4(lit * v_color.a, v_color.a);
}
