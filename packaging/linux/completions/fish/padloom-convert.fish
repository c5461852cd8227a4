# fish completion for padloom-convert; its options are those of
# padloom-convert --help (the tests compare them).
complete -c padloom-convert -s o -l output-dir -x -a '(__fish_complete_directories)' -d 'Convert each SOURCE into DIR/NAME.pcb'
complete -c padloom-convert -s s -l summary -d 'One line of counts per conversion on standard error'
complete -c padloom-convert -s q -l quiet -d 'No "File has been converted." line'
complete -c padloom-convert -l decimal-mark -x -a '. ,' -d 'The decimal mark of reals'
complete -c padloom-convert -l report -r -F -d 'A JSON report of every SOURCE into FILE'
complete -c padloom-convert -s h -l help -d 'Show the help'
complete -c padloom-convert -l version -d 'Show the version'
