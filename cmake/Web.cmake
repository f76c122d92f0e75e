# The web build (emcmake cmake -DMARKETDAY_WEB_PREFIX=DIR): the libraries come from scripts/web-setup's
# prefix, linked by full path, under the names the native build gets from pkg-config, so the layers link the
# same targets on both. emcc's ports are never asked for (they download at build time).
if(NOT MARKETDAY_WEB_PREFIX OR NOT EXISTS ${MARKETDAY_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "the web build needs -DMARKETDAY_WEB_PREFIX=DIR from scripts/web-setup")
endif()
set(web_lib ${MARKETDAY_WEB_PREFIX}/lib)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${MARKETDAY_WEB_PREFIX}/include/SDL2
                                                     ${MARKETDAY_WEB_PREFIX}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${web_lib}/libSDL2_image.a ${web_lib}/libSDL2_ttf.a
                                                ${web_lib}/libharfbuzz.a ${web_lib}/libSDL2_mixer.a ${web_lib}/libSDL2.a)
add_library(PkgConfig::DEPS INTERFACE IMPORTED)
target_include_directories(PkgConfig::DEPS INTERFACE ${MARKETDAY_WEB_PREFIX}/include)
target_link_libraries(PkgConfig::DEPS INTERFACE ${web_lib}/libjansson.a ${web_lib}/libsqlite3.a
                                                ${web_lib}/libpng.a ${web_lib}/libfreetype.a ${web_lib}/libz.a)
add_library(PkgConfig::JANSSON ALIAS PkgConfig::DEPS)
add_library(Threads::Threads INTERFACE IMPORTED)
set(GTest_FOUND FALSE)
set(MARKETDAY_JNI OFF)
# host/web/library.js: JavaScript that SDL's emscripten back ends call (the host links it in page.cpp).
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sFETCH=1 "SHELL:--js-library ${CMAKE_SOURCE_DIR}/host/web/library.js")
