       01  R.
           COPY '../etc/x.cpy'.
