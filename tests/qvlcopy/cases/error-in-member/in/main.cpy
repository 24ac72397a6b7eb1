       01  R.
           COPY PART.
