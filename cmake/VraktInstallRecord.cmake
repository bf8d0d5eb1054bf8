# What `make install` made, kept as a record that `make uninstall` removes again: the files the install
# wrote where none lay before, and the folders it had to create. A file or folder that was there before
# (the user's presets, catalogue or "path.xml" in a common folder that already existed) is not recorded,
# and a recorded folder that holds anything else once the install's files are gone stays.
#
# The record's lines are "file <path>" and "folder <path>"; installs from the same build add to it.
#
# Installing: cmake_install.cmake includes this file and calls vrakt_install_begin before the first
# install rule and vrakt_install_end after the last. Removing: cmake -DRECORD=<record> -P <this file>.

# Remembers what lies in and above the install's roots before anything is copied.
function (vrakt_install_begin roots)
    set (before)
    set (created)

    foreach (root IN LISTS roots)
        set (folder "$ENV{DESTDIR}${root}")

        # Every missing folder on the way down to a root is made by the install.
        while (NOT EXISTS "${folder}")
            list (APPEND created "${folder}")
            get_filename_component (folder "${folder}" DIRECTORY)
        endwhile()

        if (IS_DIRECTORY "$ENV{DESTDIR}${root}")
            file (GLOB_RECURSE found LIST_DIRECTORIES true "$ENV{DESTDIR}${root}/*")
            list (APPEND before ${found})
        endif()
    endforeach()

    set (VRAKT_INSTALL_ROOTS "${roots}" PARENT_SCOPE)
    set (VRAKT_INSTALL_BEFORE "${before}" PARENT_SCOPE)
    set (VRAKT_INSTALL_CREATED "${created}" PARENT_SCOPE)
endfunction()

# Strips the libraries in the installed bundles and adds what the install made to the record.
function (vrakt_install_end bundles strip record)
    foreach (bundle IN LISTS bundles)
        file (GLOB_RECURSE libraries "$ENV{DESTDIR}${bundle}/*.so")

        foreach (library IN LISTS libraries)
            execute_process (COMMAND "${strip}" --strip-unneeded "${library}" RESULT_VARIABLE failed)

            if (failed)
                message (FATAL_ERROR "Could not strip ${library}")
            endif()
        endforeach()
    endforeach()

    set (entries)

    if (EXISTS "${record}")
        file (STRINGS "${record}" entries)
    endif()

    foreach (root IN LISTS VRAKT_INSTALL_ROOTS)
        file (GLOB_RECURSE found LIST_DIRECTORIES true "$ENV{DESTDIR}${root}/*")

        # list (FIND), not IN_LIST: the install script sets no policies.
        foreach (path IN LISTS found)
            list (FIND VRAKT_INSTALL_BEFORE "${path}" wasThere)
            list (FIND CMAKE_INSTALL_MANIFEST_FILES "${path}" installed)

            if (wasThere EQUAL -1)
                if (IS_DIRECTORY "${path}")
                    list (APPEND entries "folder ${path}")
                elseif (NOT installed EQUAL -1)
                    list (APPEND entries "file ${path}")
                endif()
            endif()
        endforeach()
    endforeach()

    foreach (folder IN LISTS VRAKT_INSTALL_CREATED)
        list (APPEND entries "folder ${folder}")
    endforeach()

    list (REMOVE_DUPLICATES entries)
    list (JOIN entries "\n" text)
    file (WRITE "${record}" "${text}\n")
    message (STATUS "Recorded for make uninstall: ${record}")
endfunction()

# Removes the recorded files, then the recorded folders that are empty, the deepest first.
function (vrakt_uninstall record)
    if (NOT EXISTS "${record}")
        message (STATUS "Nothing to remove: no install is recorded in ${record}")
        return()
    endif()

    file (STRINGS "${record}" entries)
    set (folders)

    foreach (entry IN LISTS entries)
        if (entry MATCHES "^file (.+)$")
            if (EXISTS "${CMAKE_MATCH_1}" AND NOT IS_DIRECTORY "${CMAKE_MATCH_1}")
                message (STATUS "Removing ${CMAKE_MATCH_1}")
                file (REMOVE "${CMAKE_MATCH_1}")
            endif()
        elseif (entry MATCHES "^folder (.+)$")
            list (APPEND folders "${CMAKE_MATCH_1}")
        endif()
    endforeach()

    # A parent sorts before its children, so the reverse order empties children first.
    list (SORT folders)
    list (REVERSE folders)

    foreach (folder IN LISTS folders)
        if (IS_DIRECTORY "${folder}")
            file (GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")

            if (left)
                message (STATUS "Keeping ${folder}: it holds files the install did not make")
            else()
                file (REMOVE_RECURSE "${folder}")
            endif()
        endif()
    endforeach()

    file (REMOVE "${record}")
endfunction()

if (DEFINED RECORD)
    vrakt_uninstall ("${RECORD}")
endif()
