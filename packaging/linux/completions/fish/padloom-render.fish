# fish completion for padloom-render; its options are those of
# padloom-render --help (the tests compare them).
complete -c padloom-render -s h -l help -d 'Show the help'
complete -c padloom-render -l version -d 'Show the version'
