# The layers of the game are static libraries that see only the headers of what they link. A layer publishes
# its folder through an include directory of its own in the build tree (build/layers/NAME/FOLDER is a link to
# the source folder), so "FOLDER/x.h" is found only by a target that links NAME; the source root itself is on
# no layer's include path.
#
#   marketday_layer(NAME FOLDER [LAYER...])   NAME builds FOLDER/*.cpp and links the LAYERs PRIVATE
#
# A layer whose folder is split by subsystem (the engine: FOLDER/SUBSYSTEM/*.cpp, and its back ends in
# FOLDER/SUBSYSTEM/BACKEND/*.cpp) sets MARKETDAY_LAYER_DEPTH to 2 before the call. Files that only the web
# build has, or only the native one (a back end and its replacement), are named relative to FOLDER in
# MARKETDAY_LAYER_WEB_ONLY and MARKETDAY_LAYER_NATIVE_ONLY.
function(marketday_layer name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(MARKETDAY_LAYER_DEPTH EQUAL 2)
    file(GLOB nested CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*/*/*.cpp)
    list(APPEND sources ${nested})
  endif()
  # The JNI entries and a program's main() are built into their own targets.
  list(FILTER sources EXCLUDE REGEX ".*/(jni_[^/]*|main)\\.cpp$")
  set(left_out ${MARKETDAY_LAYER_WEB_ONLY})
  if(EMSCRIPTEN)
    set(left_out ${MARKETDAY_LAYER_NATIVE_ONLY})
  endif()
  foreach(file ${left_out})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  set(published ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${published}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${published}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${published})
  target_compile_options(${name} PRIVATE ${WARN})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_property(GLOBAL APPEND PROPERTY MARKETDAY_LAYERS ${name})
endfunction()
