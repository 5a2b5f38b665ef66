include(GNUInstallDirs)

# quenfold_add_library(<name> [HEADERS <folder>] [SOURCES <folder>] [PUBLIC <library>...] [PRIVATE <library>...])
#
# The shared library Quenfold::<name>, made of every source file under SOURCES (src) with its public headers under
# HEADERS (include). It sees the headers of the libraries it names and no others, so a wrong include does not build.
function(quenfold_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADERS;SOURCES" "PUBLIC;PRIVATE")
  if(NOT arg_HEADERS)
    set(arg_HEADERS ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  if(NOT arg_SOURCES)
    set(arg_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${arg_SOURCES}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${arg_HEADERS}/*.hpp ${arg_HEADERS}/*.h)

  add_library(${name} SHARED ${sources})
  add_library(Quenfold::${name} ALIAS ${name})
  target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${arg_HEADERS} FILES ${headers})
  target_include_directories(${name} PRIVATE ${arg_SOURCES})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib
    INSTALL_RPATH $ORIGIN
    VERIFY_INTERFACE_HEADER_SETS ON
    QUENFOLD_PRIVATE_HEADERS ${arg_SOURCES})
  if(NOT QUENFOLD_SANITIZERS)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  install(TARGETS ${name} EXPORT Quenfold FILE_SET HEADERS)
endfunction()

# quenfold_reach_into(<target> <library>)
#
# Lets a test or a fuzzer use a library's private headers as well as its public ones.
function(quenfold_reach_into target library)
  target_link_libraries(${target} PRIVATE ${library})
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${library},QUENFOLD_PRIVATE_HEADERS>)
endfunction()
