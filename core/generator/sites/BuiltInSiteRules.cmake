# Compiles the password rules of known sites into the generator library (included from
# core/generator/CMakeLists.txt).
set(QUILLARC_SITE_RULES_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QUILLARC_SITE_RULES_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/BuiltInSiteRules.cpp)
add_custom_command(
    OUTPUT ${QUILLARC_SITE_RULES_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${QUILLARC_SITE_RULES_SOURCE} -P ${QUILLARC_SITE_RULES_DIR}/EmbedSiteRules.cmake
    DEPENDS ${QUILLARC_SITE_RULES_DIR}/EmbedSiteRules.cmake ${QUILLARC_SITE_RULES_DIR}/site-password-rules.json
    COMMENT "Embedding the password rules of known sites"
    VERBATIM)
target_sources(core_generator PRIVATE ${QUILLARC_SITE_RULES_SOURCE})
