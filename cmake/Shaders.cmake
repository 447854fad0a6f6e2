# Compiles GLSL shaders to SPIR-V 1.0 with glslc, checks them with spirv-val and embeds
# their words in the target, so that the program reads no shader file at run time.
#
#   quarnelis_embed_shaders(<target> NAMESPACE <c++ namespace> HEADER <name.hpp> SOURCES <glsl>...)
#
# Each source "dir/name.stage" becomes the symbol name_stage, a std::span<const std::uint32_t>,
# declared in the generated header <name.hpp> (included as "<name.hpp>").
find_program(GLSLC glslc REQUIRED)
find_program(SPIRV_VAL spirv-val REQUIRED)
set(QUARNELIS_EMBED_SPIRV_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedSpirv.cmake)

function(quarnelis_embed_shaders target)
  cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "SOURCES" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_shaders)
  set(declarations "")
  set(generated)
  foreach(source ${ARG_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(name ${source} NAME)
    string(REPLACE "." "_" symbol ${name})
    string(REPLACE "-" "_" symbol ${symbol})
    set(spv ${out_dir}/${name}.spv)
    set(cpp ${out_dir}/${name}.cpp)
    add_custom_command(
      OUTPUT ${spv}
      COMMAND ${GLSLC} --target-env=vulkan1.0 --target-spv=spv1.0 -Werror -MD -MF ${spv}.d
              -o ${spv} ${source}
      COMMAND ${SPIRV_VAL} --target-env vulkan1.0 ${spv}
      DEPENDS ${source}
      DEPFILE ${spv}.d
      COMMENT "Compiling shader ${name}"
      VERBATIM)
    add_custom_command(
      OUTPUT ${cpp}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${spv} -DOUTPUT=${cpp} -DSYMBOL=${symbol}
              -DNAMESPACE=${ARG_NAMESPACE} -P ${QUARNELIS_EMBED_SPIRV_SCRIPT}
      DEPENDS ${spv} ${QUARNELIS_EMBED_SPIRV_SCRIPT}
      COMMENT "Embedding shader ${name}"
      VERBATIM)
    list(APPEND generated ${cpp})
    string(APPEND declarations "extern const std::span<const std::uint32_t> ${symbol};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out_dir}/include/${ARG_HEADER} CONTENT
"// Generated: the SPIR-V words of the embedded shaders.
#pragma once

#include <cstdint>
#include <span>

namespace ${ARG_NAMESPACE} {

${declarations}
}  // namespace ${ARG_NAMESPACE}
")
  target_sources(${target} PRIVATE ${generated})
  target_include_directories(${target} PUBLIC ${out_dir}/include)
endfunction()
