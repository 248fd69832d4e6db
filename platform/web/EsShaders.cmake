# Copies the window's shaders from FROM to TO for WebGL 2: they keep to what OpenGL ES 3.0
# has, so only their first line changes, from the desktop's version to the ES one.
file(MAKE_DIRECTORY "${TO}")
file(GLOB shaders "${FROM}/*")
foreach(shader ${shaders})
  get_filename_component(name "${shader}" NAME)
  file(READ "${shader}" text)
  string(REPLACE "#version 330 core" "#version 300 es" text "${text}")
  file(WRITE "${TO}/${name}" "${text}")
endforeach()
