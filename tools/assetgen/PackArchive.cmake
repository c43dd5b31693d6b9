# Packs every file under DIR into the zip archive OUT, named by its path inside DIR ("audio/
# click.mp3"), in sorted order and with one fixed time, so the same assets give the same archive.
#     cmake -DDIR=<asset folder> -DOUT=<archive> -P PackArchive.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/*")
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "no assets under ${DIR} to pack")
endif()
# Written beside the archive and renamed, so an interrupted build never leaves half of one.
set(partial "${OUT}.partial")
file(REMOVE "${partial}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${partial}" --format=zip
                        "--mtime=2024-01-01 00:00:00 UTC" -- ${files}
                WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not pack ${DIR} into ${OUT}")
endif()
file(RENAME "${partial}" "${OUT}")
