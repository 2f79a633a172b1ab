# fish completion for quillarc
complete -c quillarc -s h -l help -d 'Show the help and end'
complete -c quillarc -s V -l version -d 'Show the version and end'
complete -c quillarc -o batch -d 'Print passwords without opening the window'
complete -c quillarc -o cl -d 'Print passwords without opening the window'
complete -c quillarc -l entropy -d 'Print the strength of the settings in bits'
complete -c quillarc -l rules -x -d 'Print the rules the built-in list knows for a site'
complete -c quillarc -o 0 -d 'End each password with a NUL byte'

# The key=value options, and a value where one can be offered.
function __quillarc_values
    set -l token (commandline -ct)
    switch $token
        case 'format=*'
            printf 'format=%s\n' lines json nul
        case 'wordlist=*'
            for file in (__fish_complete_path (string replace -r '^wordlist=' '' -- $token) | string replace -r '\t.*' '')
                printf 'wordlist=%s\n' $file
            end
        case '*=*'
            return
        case '*'
            printf '%s\t%s\n' \
                count= 'number of passwords to print' \
                length= 'length of each password' \
                words= 'number of words of a passphrase' \
                separator= 'text between the words' \
                rules= 'password rules' \
                bits= 'the least strength in bits' \
                site= 'a web site from the built-in list' \
                format= 'lines, json or nul' \
                wordlist= 'word-list file'
            # Settings files and the folders that may hold them.
            string match -ri -- '^.*(?:\.qks|/)$' (__fish_complete_path "$token" | string replace -r '\t.*' '')
    end
end
complete -c quillarc -f -a '(__quillarc_values)'
