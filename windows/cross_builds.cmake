# The two Windows plug-ins, cross-built from this one build: a Windows build
# tree per MinGW-w64 toolchain (windows/CMakeLists.txt) under
# build/windows-<arch>, started as an external project so the toolchain
# stays apart from the Linux build. The Wine tests of both run from here, in
# one Wine prefix the build keeps: under the label "wine" the file checks of
# both and the 64-bit runs, under "wine32" the 32-bit runs, which need a
# kernel that runs 32-bit programs.
include(ExternalProject)

set(QUILLET_MINIZIP_SOURCE ${PROJECT_SOURCE_DIR}/.debian-sources/minizip CACHE PATH
    "Debian's minizip source, unpacked by scripts/setup")
if(NOT EXISTS ${QUILLET_MINIZIP_SOURCE}/unzip.c)
  message(FATAL_ERROR "No minizip source at ${QUILLET_MINIZIP_SOURCE}: run scripts/setup")
endif()

get_property(quillet_payload GLOBAL PROPERTY Quillet_PAYLOAD)
set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)

add_test(NAME Wine.Prefix COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/make_prefix.sh ${wine_prefix})
set_tests_properties(Wine.Prefix PROPERTIES LABELS "wine;wine32" FIXTURES_SETUP wine_prefix RESOURCE_LOCK wine_prefix)

# Windows paths of the build's files, as Wine sees them (Z: is /).
function(windows_path out path)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

foreach(arch i686 x86_64)
  if(arch STREQUAL i686)
    set(plugin_name Quillet.fmx)
    set(wine_bits win32)
    set(run_label wine32)
  else()
    set(plugin_name Quillet.fmx64)
    set(wine_bits win64)
    set(run_label wine)
  endif()
  foreach(tool ${arch}-w64-mingw32-g++-posix ${arch}-w64-mingw32-gcc-posix ${arch}-w64-mingw32-objdump)
    find_program(tool_path_${tool} ${tool})
    if(NOT tool_path_${tool})
      message(FATAL_ERROR "${tool} is missing: run scripts/setup")
    endif()
  endforeach()

  set(tree ${CMAKE_BINARY_DIR}/windows-${arch})
  ExternalProject_Add(windows_${arch}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${tree}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/windows/toolchain-${arch}.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DQUILLET_PAYLOAD=${quillet_payload}
      -DQUILLET_JNI_INCLUDE=${JAVA_INCLUDE_PATH}
      -DQUILLET_MINIZIP_SOURCE=${QUILLET_MINIZIP_SOURCE}
      -DQUILLET_PLUGIN_NAME=${plugin_name}
      -DQUILLET_GTEST_SOURCE=/usr/src/googletest/googletest
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    DEPENDS Quillet_payload
    BUILD_BYPRODUCTS ${tree}/bin/${plugin_name})

  # What FileMaker needs of the file: the entry point exported undecorated,
  # and nothing imported beyond Windows and FileMaker's own library.
  add_test(NAME Wine.PluginFile.${arch}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/check_plugin_file.sh ${tool_path_${arch}-w64-mingw32-objdump}
            ${tree}/bin/Quillet_host.dll ${tree}/bin/${plugin_name} ${quillet_payload})
  set_tests_properties(Wine.PluginFile.${arch} PROPERTIES LABELS wine)

  windows_path(plugin_win ${tree}/bin/${plugin_name})
  windows_path(programs_win ${tree}/wine-tests)
  windows_path(scratch_win ${CMAKE_BINARY_DIR}/wine-scratch/${arch})
  add_test(NAME Wine.PluginHost.${arch}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/run_in_wine.sh ${wine_prefix} ${wine_bits}
            ${tree}/wine-tests/plugin_host_test.exe ${plugin_win} ${programs_win} ${scratch_win})
  # The cases change the prefix's registry, so Wine tests run one at a time.
  set_tests_properties(Wine.PluginHost.${arch} PROPERTIES
    LABELS ${run_label} FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix TIMEOUT 300)

  add_test(NAME Wine.NativeUnitTests.${arch}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/run_gtest_each.sh ${wine_prefix} ${wine_bits}
            ${tree}/wine-tests/host_unit_tests.exe)
  set_tests_properties(Wine.NativeUnitTests.${arch} PROPERTIES
    LABELS ${run_label} FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix TIMEOUT 300)

  if(EXISTS ${PROJECT_SOURCE_DIR}/native/platform/gui.h)
    add_test(NAME Wine.GuiSeam.${arch}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/run_in_wine.sh ${wine_prefix} ${wine_bits}
              ${tree}/wine-tests/gui_seam_tests.exe)
    set_tests_properties(Wine.GuiSeam.${arch} PROPERTIES
      LABELS ${run_label} FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix TIMEOUT 120)
  endif()
endforeach()
