# What an installation offers to other builds: the CMake package Quenfold, and the pkg-config modules quenfold and
# inferra. None of them names a third-party library, and all of them still work after the prefix has been moved.

include(CMakePackageConfigHelpers)

set(packageFolder ${CMAKE_INSTALL_LIBDIR}/cmake/Quenfold)
install(EXPORT Quenfold NAMESPACE Quenfold:: FILE QuenfoldConfig.cmake DESTINATION ${packageFolder})
write_basic_package_version_file(QuenfoldConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuenfoldConfigVersion.cmake DESTINATION ${packageFolder})

# The module of `library`, which links it and the libraries that its headers use.
function(quenfold_install_module library description)
  string(TOLOWER ${library} module)
  get_target_property(used ${library} INTERFACE_LINK_LIBRARIES)
  list(JOIN used " -l" usedFlags)
  cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_INCLUDEDIR BASE_DIRECTORY ${CMAKE_INSTALL_FULL_LIBDIR}
             OUTPUT_VARIABLE includesFromLibraries)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/module.pc.in ${module}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${module}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

quenfold_install_module(Quenfold "${PROJECT_DESCRIPTION}")
quenfold_install_module(Inferra "Runs the model files that Quenfold writes")
