# Installs what a program needs to build against the engine: the CMake
# package (Vantry::engine, shared; Vantry::engine_static) with its version
# file, and vantry.pc for pkg-config.
include(CMakePackageConfigHelpers)

set(VANTRY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vantry)

install(EXPORT VantryTargets
  NAMESPACE Vantry::
  FILE VantryTargets.cmake
  DESTINATION ${VANTRY_CMAKE_DIR}
  COMPONENT engine)

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/VantryConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VantryConfig.cmake
  INSTALL_DESTINATION ${VANTRY_CMAKE_DIR})
# Within a major version the engine's interface only grows.
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/VantryConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/VantryConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/VantryConfigVersion.cmake
  DESTINATION ${VANTRY_CMAKE_DIR}
  COMPONENT engine)

# vantry.pc finds the prefix from its own place (${pcfiledir}), so a tree
# installed with `cmake --install build --prefix P` works wherever P is.
file(RELATIVE_PATH VANTRY_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" VANTRY_PC_TO_PREFIX "${VANTRY_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vantry.pc.in ${CMAKE_CURRENT_BINARY_DIR}/vantry.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vantry.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT engine)
