# Fails when a source of a layer includes a header of a layer above it, or when a class below the
# views is a juce::Component. Run by CTest (layer_includes) with -DROOT=<source folder>.
#
# Sound below views: model < dsp < fx < audiodata < frame < gui. A module's sound code sits over the
# framework's sound layers; its gui/ folder over that and framework/gui; app/ on top of everything.

set (framework_order model dsp fx audiodata frame gui)
list (FIND framework_order gui gui_rank)

function (framework_rank layer out)
    list (FIND framework_order "${layer}" rank)
    set (${out} ${rank} PARENT_SCOPE)
endfunction()

file (GLOB_RECURSE sources "${ROOT}/framework/*.h" "${ROOT}/framework/*.cpp" "${ROOT}/modules/*.h" "${ROOT}/modules/*.cpp")
set (faults "")

foreach (source IN LISTS sources)
    file (RELATIVE_PATH path "${ROOT}" "${source}")

    # The layer of the including file: its rank, and whether it may reach modules and views.
    if (path MATCHES "^framework/([a-z]+)/")
        framework_rank ("${CMAKE_MATCH_1}" own)
        set (own_is_module FALSE)
        set (own_is_view FALSE)
        if (own EQUAL gui_rank)
            set (own_is_view TRUE)
        endif()
    elseif (path MATCHES "^modules/[a-z]+/gui/")
        set (own 1000)
        set (own_is_module TRUE)
        set (own_is_view TRUE)
    elseif (path MATCHES "^modules/")
        math (EXPR own "${gui_rank} - 1")
        set (own_is_module TRUE)
        set (own_is_view FALSE)
    else()
        continue()
    endif()

    file (STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(framework|modules|app)/")

    foreach (line IN LISTS includes)
        string (REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")

        if (included MATCHES "^framework/([a-z]+)/")
            framework_rank ("${CMAKE_MATCH_1}" theirs)
            if (theirs GREATER own)
                list (APPEND faults "${path} includes ${included}, a layer above it")
            endif()
        elseif (included MATCHES "^modules/[a-z]+/gui/")
            if (NOT own_is_view OR NOT own_is_module)
                list (APPEND faults "${path} includes ${included}, a module's view")
            endif()
        elseif (included MATCHES "^modules/")
            if (NOT own_is_module)
                list (APPEND faults "${path} includes ${included}, a module above the framework")
            endif()
        elseif (included MATCHES "^app/")
            list (APPEND faults "${path} includes ${included}, the app on top")
        endif()
    endforeach()

    # Nothing below the views is one.
    if (NOT own_is_view AND path MATCHES "\\.h$")
        file (STRINGS "${source}" bases REGEX "(:|,)[ \t]*(public|protected|private)?[ \t]*(virtual[ \t]+)?juce::(Component|Label|Slider|Button|TextButton|ToggleButton|ListBox|TableListBox|TextEditor|ComboBox|Viewport|DocumentWindow|DialogWindow|ResizableWindow|PropertyComponent|AudioProcessorEditor)[ \t]*([,{]|$)")
        foreach (line IN LISTS bases)
            if (line MATCHES "class ")
                list (APPEND faults "${path} declares a view: ${line}")
            endif()
        endforeach()
    endif()
endforeach()

if (faults)
    list (JOIN faults "\n  " text)
    message (FATAL_ERROR "Upward dependencies between layers:\n  ${text}")
endif()

list (LENGTH sources count)
message (STATUS "${count} sources keep to the layer order")
