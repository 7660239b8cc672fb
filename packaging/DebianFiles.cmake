# Files made the way Debian ships them.

# Installs a text file gzipped as `name`.gz, as Debian keeps man pages and
# changelogs (man and zless read them so); -9 as Debian asks of them, -n
# leaves the name and time out, so the same text makes the same file.
function(fernmoss_install_gzipped source name destination)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${copy}
    COMMAND gzip -9 -n -f ${copy}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(gzip_${name} ALL DEPENDS ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${destination})
endfunction()

# A hand-written man page, into the section its name ends in.
function(fernmoss_install_man_page page)
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[0-9]$" section ${name})
  fernmoss_install_gzipped(${page} ${name} ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# Drops the .comment section, the compiler's version repeated from every
# object, from a program or module as it is linked: Debian ships none, and
# the install's strip keeps it.
function(fernmoss_drop_comment_section target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
