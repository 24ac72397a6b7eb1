option pd 12
print xyz
* one
end
