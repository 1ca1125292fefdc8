# Warnings are errors in our own code only through review; the build stays warning-free.
add_compile_options(-Wall -Wextra)
