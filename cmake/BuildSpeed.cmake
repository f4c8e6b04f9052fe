# How the suite builds in reasonable time on a small machine (two cores):
#  - a library's or test program's sources are compiled a few at a time as
#    one unit (CMake's unity build), so the headers and the inline code they
#    share are compiled once per batch;
#  - debug information is line tables only;
#  - moc does not wait for the libraries below its target;
#  - programs are linked with lld where it is there, which links the large
#    debug builds of the Qt programs in a fraction of the time of ld.bfd.
# DAYBROOK_UNITY=OFF gives the plain build of one object per source.
# Debug information is line tables only (-g1): enough for a stack trace or a
# debugger's steps with file and line, and the build compiles and links a
# fifth faster than with full debug information. Every build folder takes
# it, build/ of ./run.sh and ./test.sh as the fuzz and sanitizer builds; a
# build configured with other RelWithDebInfo flags keeps them.
if(CMAKE_CXX_FLAGS_RELWITHDEBINFO STREQUAL "-O2 -g -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING
        "Flags used by the CXX compiler during RELWITHDEBINFO builds." FORCE)
endif()

option(DAYBROOK_UNITY "Compile the sources of a library or test program in batches" ON)
set(DAYBROOK_UNITY_BATCH 8 CACHE STRING "Sources per unit of the unity build")

if(DAYBROOK_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${DAYBROOK_UNITY_BATCH})
endif()

# moc reads the sources of its own target only: it need not wait until the
# libraries the target links are built, which would hold every library's
# compiles back until all the libraries below it are linked.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" DAYBROOK_HAVE_LLD)
if(DAYBROOK_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()


# Sources compiled on their own in the unity build too: each holds a
# file-local name (in an unnamed namespace, or static) that another source
# of its target holds as well, which one unit cannot hold twice. A source
# whose file-local names clash with another's of its target goes here (or
# one of the names is changed).
set(DAYBROOK_UNITY_APART
    almanor/frmClientDiaryMainLayout.cpp
    almanor/frmClientDiaryMainLists.cpp
    almanor/frmEventMultiple.cpp
    almanor/frmRescheduleEvent.cpp
    almanor/frmSearchEvents.cpp
    almanor/modAlmanorLoadTest.cpp
    almanor/views/FlexGrid.cpp
    almanor/views/TimedGrid.cpp
    almanor/views/frmDiaryPickFields.cpp
    almanor/views/modTasks.cpp
    dialcraft/frmOptScreen.cpp
    dialcraft/frmRunFirstTime.cpp
    dialcraft/modDefaultSettings.cpp
    foundation/modConfig.cpp
    platform/SmbNetwork.cpp
    server_exchange/modTidewire.cpp
    tidewire/Reminders.cpp
    tidewire/frmNetToolbarMain.cpp
    tidewire/frmNetToolbarMainPictures.cpp
    tidewire/frmQuickAdd.cpp
    tests/addons/jotwell/JotwellWindowTest.cpp
    tests/almanor/ListsInteractionTest.cpp
    tests/almanor/MenusITest.cpp
    tests/almanor/PowerSearchTest.cpp
    tests/almanor/RescheduleTest.cpp
    tests/almanor/SplittersTest.cpp
    tests/diary_server/DiaryServerTest.cpp
    tests/diary_store/SaveTest.cpp
    tests/multiuser/GlimraWindowTest.cpp
    tests/utilities/mountel/MountelWindowTest.cpp
    tests/views/TimedGridTest.cpp
    # The tests' main() stays an archive member of its own, which a program
    # with a main() of its own never pulls in.
    tests/common/test_main.cpp
)

# Marks the sources of a target that the unity build leaves apart; call it in
# the folder that declares the target.
function(daybrook_unity_apart target)
    if(NOT DAYBROOK_UNITY)
        return()
    endif()
    get_target_property(_sources ${target} SOURCES)
    foreach(_source ${_sources})
        if(NOT IS_ABSOLUTE ${_source})
            set(_source ${CMAKE_CURRENT_SOURCE_DIR}/${_source})
        endif()
        file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR} ${_source})
        if(_relative IN_LIST DAYBROOK_UNITY_APART)
            set_source_files_properties(${_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()
