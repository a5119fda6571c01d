# Writes the beta notes packed with the build: the current notes, then the latest changes.
# -DNOTES=<WhatToTest.txt> -DOUT=<GeneratedBetaWhatToTest.txt> -DSOURCE=<the source tree>
file(READ "${NOTES}" notes)
execute_process(COMMAND git -C "${SOURCE}" log -15 "--format=• %s"
                OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0 OR changes STREQUAL "")
  set(changes "(no change history in this build)\n")
endif()
file(WRITE "${OUT}.tmp" "${notes}\nLatest changes\n${changes}")
file(RENAME "${OUT}.tmp" "${OUT}")
