# One bounded fuzz run, as ctest starts it: the scratch corpus is emptied
# first, so that each run starts from the committed corpus alone. What an
# earlier run left there would change what this one tries.
#   cmake -DFUZZER=... -DSCRATCH=... -DCORPUS=... -DRUNS=... -P RunBoundedFuzz.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

execute_process(
    COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -timeout=30 "${SCRATCH}" "${CORPUS}"
    RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} stopped with ${result}")
endif()
