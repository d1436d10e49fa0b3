# Installs the build into a fresh prefix, moves the prefix elsewhere, and starts the installed game
# headless for a few frames from an unrelated working folder; it must run cleanly to the first page.
# Arguments: BUILD_DIR (the build tree), WORK_DIR (a scratch folder, emptied first).

function(fail what)
  message(FATAL_ERROR "install test: ${what}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere ${WORK_DIR}/saves)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}): ${err}")
endif()
foreach(file bin/velmar share/velmar/data/settings.json share/velmar/data/texts share/velmar/assets/imagesheet_static.json)
  if(NOT EXISTS ${WORK_DIR}/prefix/${file})
    fail("the install lacks ${file}")
  endif()
endforeach()

# Nothing may point back into the build or source tree: the prefix moves, and the build's copy of the
# resources is out of reach from there.
file(RENAME ${WORK_DIR}/prefix ${WORK_DIR}/moved)

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VELMAR_RESOURCE_DIR
                        ${WORK_DIR}/moved/bin/velmar --headless --frames 60 --seed 7
                        --data-dir ${WORK_DIR}/saves --dump-state ${WORK_DIR}/state.json
                WORKING_DIRECTORY ${WORK_DIR}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  fail("the installed game failed (${rc}):\n${out}${err}")
endif()
string(FIND "${out}${err}" " ERROR " errorAt)
if(NOT errorAt EQUAL -1)
  fail("the installed game logged errors:\n${out}${err}")
endif()
file(READ ${WORK_DIR}/state.json state)
string(JSON scene ERROR_VARIABLE jsonError GET "${state}" scene)
if(NOT scene STREQUAL "promoScene")
  fail("the installed game ended on \"${scene}\" ${jsonError}, not the first page")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
