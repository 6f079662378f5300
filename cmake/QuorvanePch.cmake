# One precompiled header of the Qt modules, shared by every C++ target. Clang reads of it only what
# a source uses, so one header of all the modules serves each target. It is built without Qt's
# QT_*_LIB macros (QtTest's headers read them to pick the application a test runs in), so those stay
# each target's own; QtTest's headers are left out for the same reason.
option(QV_PCH "Share one precompiled header of the Qt modules across the targets (clang)" ON)

if(QV_PCH AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(STATUS "Precompiled headers: off (they are shared only with clang)")
    set(QV_PCH OFF)
endif()

set(QV_PCH_MODULES Core Gui Widgets Network Sql)

if(QV_PCH)
    file(WRITE "${CMAKE_BINARY_DIR}/qv_pch/qv_pch.cpp" "// The donor of the shared precompiled header.\n")
    add_library(qv_pch OBJECT "${CMAKE_BINARY_DIR}/qv_pch/qv_pch.cpp")
    set_target_properties(qv_pch PROPERTIES AUTOMOC OFF AUTORCC OFF)
    foreach(module ${QV_PCH_MODULES})
        target_include_directories(qv_pch SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_precompile_headers(qv_pch PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<Qt${module}>>")
    endforeach()
    # What Qt's targets define for every configuration but Debug; the same for every source.
    target_compile_definitions(qv_pch PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    target_compile_options(qv_pch PRIVATE $<TARGET_PROPERTY:Qt6::Core,INTERFACE_COMPILE_OPTIONS>
        # No time stamp in the header, so the compiler cache can keep what is built with it.
        "SHELL:-Xclang -fno-pch-timestamp")
endif()

# qv_pch_share(DIR): every C++ library and program under DIR compiles with the shared header; those
# named in QV_PCH_EXCLUDE (a different visibility, say) keep their own compile.
function(qv_pch_share dir)
    if(NOT QV_PCH)
        return()
    endif()
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(target STREQUAL "qv_pch" OR target IN_LIST QV_PCH_EXCLUDE OR NOT type MATCHES
            "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM qv_pch)
        # A program's moc compilation is all but always empty (its sources include their moc
        # output): it compiles quicker without loading the header.
        get_target_property(automoc ${target} AUTOMOC)
        if(type STREQUAL "EXECUTABLE" AND automoc)
            get_target_property(binary ${target} BINARY_DIR)
            set_source_files_properties("${binary}/${target}_autogen/mocs_compilation.cpp"
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        qv_pch_share("${subdir}")
    endforeach()
endfunction()
