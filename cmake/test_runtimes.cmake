# The Java runtimes the hosted and end-to-end tests run on. The build's own JDK
# (the classes are compiled for its release, 17) comes first and keeps the
# plain test names; each release in QUILLET_TEST_JAVA_RELEASES adds a second
# set named "Java<release>." with the labels hosted-java<release> and
# e2e-java<release> (so -L e2e selects both sets, -L java25 one), on the JDK that
# QUILLET_JAVA<release>_HOME names or, by default, the first one under
# /usr/lib/jvm whose release file gives that release. A release that is not
# installed gets one test that ctest reports as not run, with the reason.
#
# QUILLET_TEST_RUNTIMES: one entry a runtime, "<test-name prefix>|<label>|<JDK home>|<release>".

set(QUILLET_TEST_JAVA_RELEASES "25" CACHE STRING "Java releases to run the hosted and end-to-end tests on besides the build's")

# java_release_of(<home> <out-var>): the feature release a JDK's release file gives, or "".
function(java_release_of home out)
  set(release "")
  if(EXISTS ${home}/release)
    file(STRINGS ${home}/release version_line REGEX "^JAVA_VERSION=")
    if(version_line MATCHES "^JAVA_VERSION=\"(1\\.)?([0-9]+)")
      set(release ${CMAKE_MATCH_2})
    endif()
  endif()
  set(${out} "${release}" PARENT_SCOPE)
endfunction()

get_filename_component(_build_java_home ${Java_JAVAC_EXECUTABLE} DIRECTORY)
get_filename_component(_build_java_home ${_build_java_home} DIRECTORY)
java_release_of(${_build_java_home} _build_java_release)
set(QUILLET_TEST_RUNTIMES "||${_build_java_home}|${_build_java_release}")
set(QUILLET_TEST_RUNTIMES_NOT_RUN "")

foreach(release IN LISTS QUILLET_TEST_JAVA_RELEASES)
  if(NOT DEFINED QUILLET_JAVA${release}_HOME OR QUILLET_JAVA${release}_HOME STREQUAL "")
    set(found "")
    file(GLOB candidates LIST_DIRECTORIES true /usr/lib/jvm/*)
    list(SORT candidates)
    foreach(candidate IN LISTS candidates)
      java_release_of(${candidate} candidate_release)
      if("${found}" STREQUAL "" AND candidate_release STREQUAL release AND EXISTS ${candidate}/bin/java
         AND EXISTS ${candidate}/lib/server/libjvm.so)
        set(found ${candidate})
      endif()
    endforeach()
    set(home "${found}")
    set(not_found_reason "no JDK under /usr/lib/jvm gives release ${release} in its release file")
  else()
    set(home "${QUILLET_JAVA${release}_HOME}")
    set(not_found_reason "QUILLET_JAVA${release}_HOME=${home} is not a JDK of release ${release}")
  endif()
  if(NOT "${home}" STREQUAL "")
    java_release_of(${home} home_release)
    if(NOT home_release STREQUAL release OR NOT EXISTS ${home}/lib/server/libjvm.so)
      set(home "")
    endif()
  endif()
  if("${home}" STREQUAL "")
    message(STATUS "Java ${release}: hosted and end-to-end tests NOT RUN: ${not_found_reason}")
    list(APPEND QUILLET_TEST_RUNTIMES_NOT_RUN "${release}|${not_found_reason}")
    add_test(NAME Java${release}.NotInstalled
      COMMAND sh -c "echo \"Java $0 is not installed: $1; its hosted and end-to-end tests were not run\"; exit 77"
              ${release} ${not_found_reason})
    set_tests_properties(Java${release}.NotInstalled PROPERTIES LABELS "hosted-java${release};e2e-java${release}" SKIP_RETURN_CODE 77)
  elseif(NOT release STREQUAL _build_java_release)
    message(STATUS "Java ${release}: hosted and end-to-end tests also run on ${home}")
    list(APPEND QUILLET_TEST_RUNTIMES "Java${release}.|java${release}|${home}|${release}")
  endif()
endforeach()

# The runtimes that scripts/test reports as not run, one "release|reason" a line.
set(_not_run_lines "")
foreach(_entry IN LISTS QUILLET_TEST_RUNTIMES_NOT_RUN)
  string(APPEND _not_run_lines "${_entry}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/test-runtimes-not-run.txt "${_not_run_lines}")

# test_runtime_fields(<entry> <layer> <prefix-var> <label-var> <home-var> <java-options-var>):
# the parts of one QUILLET_TEST_RUNTIMES entry; the label is <layer>, with the
# runtime's own appended after a dash (one label, as test discovery passes no
# list of labels through), and the options are what a java command line of the tests
# needs on that release (native access for the plug-in's library from 22 on,
# as the host allows it for a VM it creates).
function(test_runtime_fields entry layer prefix_var labels_var home_var options_var)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 prefix)
  list(GET fields 1 label)
  list(GET fields 2 home)
  list(GET fields 3 release)
  set(labels ${layer})
  if(NOT label STREQUAL "")
    set(labels ${layer}-${label})
  endif()
  set(options "")
  if(release GREATER_EQUAL 22)
    set(options --enable-native-access=ALL-UNNAMED)
  endif()
  set(${prefix_var} "${prefix}" PARENT_SCOPE)
  set(${labels_var} "${labels}" PARENT_SCOPE)
  set(${home_var} "${home}" PARENT_SCOPE)
  set(${options_var} "${options}" PARENT_SCOPE)
endfunction()
